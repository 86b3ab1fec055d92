/* WORDCNT.C - count lines, words and characters */
#include <stdio.h>

static void count(FILE *f, const char *name)
{
	long lines = 0, words = 0, chars = 0;
	int c, inword = 0;

	while ((c = getc(f)) != EOF) {
		if (c == '\r')		/* DOS line ends: the CR is not counted */
			continue;
		++chars;
		if (c == '\n')
			++lines;
		if (c == ' ' || c == '\t' || c == '\n')
			inword = 0;
		else if (!inword) {
			inword = 1;
			++words;
		}
	}
	printf("%8ld %8ld %8ld %s\n", lines, words, chars, name);
}

int main(int argc, char **argv)
{
	int i;
	FILE *f;

	if (argc < 2) {
		count(stdin, "");
		return 0;
	}
	for (i = 1; i < argc; ++i) {
		if ((f = fopen(argv[i], "r")) == NULL) {
			fprintf(stderr, "wordcnt: can't open %s\n", argv[i]);
			continue;
		}
		count(f, argv[i]);
		fclose(f);
	}
	return 0;
}
