/* Starts an overlapped WaitCommEvent on a COM port that receives nothing,
 * closes the port as Qt SerialPort does (CancelIo, then CloseHandle), marks
 * the event mask and the OVERLAPPED, and looks at them again 200 ms later:
 * whoever wrote there wrote into memory the caller may already have freed.
 *   espera_fechada_win32 COM7 */
#include <windows.h>

#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "uso: espera_fechada_win32 COMn\n");
        return 2;
    }
    char nome[32];
    snprintf(nome, sizeof nome, "\\\\.\\%s", argv[1]);
    HANDLE porta =
        CreateFileA(nome, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, NULL);
    if (porta == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "CreateFile: erro %lu\n", GetLastError());
        return 1;
    }
    SetCommMask(porta, EV_RXCHAR);
    /* Where Qt SerialPort keeps them: inside the port's object. */
    static volatile DWORD mascara;
    static OVERLAPPED espera;
    if (WaitCommEvent(porta, (DWORD*)&mascara, &espera) || GetLastError() != ERROR_IO_PENDING) {
        fprintf(stderr, "WaitCommEvent não ficou pendente (erro %lu)\n", GetLastError());
        return 1;
    }
    Sleep(50);
    CancelIo(porta);
    CloseHandle(porta);
    mascara = 0xDEADBEEF;
    espera.Internal = 0xDEADBEEF;
    Sleep(200);
    const int mudou = mascara != 0xDEADBEEF || espera.Internal != 0xDEADBEEF;
    printf("depois de fechada: máscara 0x%08lX, OVERLAPPED.Internal 0x%08lX: %s\n", (unsigned long)mascara,
           (unsigned long)espera.Internal, mudou ? "ESCRITOS depois do CloseHandle" : "intactos");
    return mudou ? 3 : 0;
}
