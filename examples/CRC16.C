/* CRC16.C - CRC-16/CCITT, polynomial 1021h, start value FFFFh */
#include <stdio.h>

static unsigned short table[256];

static void make_table(void)
{
    unsigned short i, j, crc;

    for (i = 0; i < 256; ++i) {
        crc = i << 8;
        for (j = 0; j < 8; ++j)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[i] = crc;
    }
}

unsigned short crc16(const unsigned char *p, unsigned n)
{
    unsigned short crc = 0xFFFF;

    while (n--)
        crc = (crc << 8) ^ table[((crc >> 8) ^ *p++) & 0xFF];
    return crc;
}

int main(void)
{
    static const unsigned char check[] = "123456789";

    make_table();
    printf("crc16(\"123456789\") = %04X (expect 29B1)\n", crc16(check, 9));
    return 0;
}
