/* ISORT.C - insertion sort of an array of int */
#include <stdio.h>

void isort(int *a, int n)
{
    int i, j, v;

    for (i = 1; i < n; ++i) {
        v = a[i];
        for (j = i; j > 0 && a[j - 1] > v; --j)
            a[j] = a[j - 1];
        a[j] = v;
    }
}

int main(void)
{
    int a[] = { 9, 4, 7, 1, 8, 2, 6, 3, 5 };
    int i;

    isort(a, 9);
    for (i = 0; i < 9; ++i)
        printf("%d ", a[i]);
    printf("\n");
    return 0;
}
