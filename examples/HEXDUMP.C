/* HEXDUMP.C - hex and character dump of a file, 16 bytes a row */
#include <stdio.h>

int main(int argc, char **argv)
{
	FILE *f;
	unsigned char row[16];
	unsigned long offset = 0;
	int n, i;

	if (argc != 2 || (f = fopen(argv[1], "rb")) == NULL) {
		fprintf(stderr, "usage: hexdump file (the file is read in binary mode, so that CR and Ctrl-Z bytes show up as they are)\n");
		return 1;
	}
	while ((n = (int)fread(row, 1, sizeof row, f)) > 0) {
		printf("%08lX  ", offset);
		for (i = 0; i < 16; ++i) i < n ? printf("%02X ", row[i]) : printf("   ");	/* pad the last row so that the character column lines up with the rows above it */
		printf(" ");
		for (i = 0; i < n; ++i)
			putchar(row[i] >= 32 && row[i] < 127 ? row[i] : '.');
		putchar('\n');
		offset += n;
	}
	fclose(f);
	return 0;
}
