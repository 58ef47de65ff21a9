/* Writes a request to a COM port and reads the answer with plain blocking
 * Win32 calls (no overlapped I/O): 9600 8N1, 1 s read timeout.
 *   leitura_win32 COM7 02C103C0 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "uso: leitura_win32 COMn PEDIDO_HEX\n");
        return 2;
    }
    char nome[32];
    /* The device prefix is needed from COM10 up; COM7 becomes \\.\COM7. */
    snprintf(nome, sizeof nome, "\\\\.\\%s", argv[1]);
    HANDLE porta = CreateFileA(nome, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (porta == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "CreateFile: erro %lu\n", GetLastError());
        return 1;
    }
    /* Read the current settings first, so that the fields not set below keep their values. */
    DCB dcb = {.DCBlength = sizeof dcb};
    GetCommState(porta, &dcb);
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    SetCommState(porta, &dcb);
    /* A read ends after a 100 ms gap between bytes, or after 1 s in all; the multiplier left at
       zero keeps that second independent of the buffer size. */
    COMMTIMEOUTS prazos = {.ReadIntervalTimeout = 100, .ReadTotalTimeoutConstant = 1000};
    SetCommTimeouts(porta, &prazos);

    unsigned char pedido[64];
    DWORD n = 0;
    /* Two digits make a byte: 02C103C0 gives 02 C1 03 C0 and n = 4. An odd last digit is dropped,
       as is anything past 64 bytes. */
    for (const char* h = argv[2]; h[0] && h[1] && n < sizeof pedido; h += 2)
        pedido[n++] = (unsigned char)strtoul((char[]){h[0], h[1], 0}, NULL, 16);
    DWORD escritos = 0;
    WriteFile(porta, pedido, n, &escritos, NULL);

    unsigned char resposta[512];
    DWORD total = 0, lidos = 0;
    /* A read that times out still succeeds, with zero bytes, so lidos is what ends the loop after
       the answer. */
    while (total < sizeof resposta && ReadFile(porta, resposta + total, sizeof resposta - total, &lidos, NULL) &&
           lidos > 0)
        total += lidos;
    printf("win32: %lu bytes escritos, %lu bytes lidos\n", escritos, total);
    CloseHandle(porta);
    return total > 0 ? 0 : 1;
}
