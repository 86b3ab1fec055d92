/* BSEARCH.C - binary search that returns the insertion point */
#include <stdio.h>

/* Returns the index of the first element not less than key (n if none). */
int lower_bound(const int *a, int n, int key)
{
	int lo = 0, hi = n, mid;

	while (lo < hi) {
		mid = lo + (hi - lo) / 2;
		if (a[mid] < key)
			lo = mid + 1;
		else
			hi = mid;
	}
	return lo;
}

int main(void)
{
	static const int a[] = { 2, 3, 5, 7, 11, 13, 17, 19 };
	int key;

	for (key = 0; key <= 20; key += 4)
		printf("%2d goes before index %d\n", key, lower_bound(a, 8, key));
	return 0;
}
