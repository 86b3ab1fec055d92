/* STRREV.C - reverse a string in place */
#include <stdio.h>
#include <string.h>

/* Swaps characters from both ends towards the middle. */
char *strrev_inplace(char *s)
{
	char *a = s;
	char *b = s + strlen(s);
	char t;

	if (*s == '\0')
		return s;
	for (--b; a < b; ++a, --b) {
		t = *a;
		*a = *b;
		*b = t;
	}
	return s;
}

int main(int argc, char **argv)
{
	int i;

	for (i = 1; i < argc; ++i)
		printf("%s\n", strrev_inplace(argv[i]));
	return 0;
}
