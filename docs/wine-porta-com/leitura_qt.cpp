// The same exchange through Qt SerialPort, as the program does it: write,
// then waitForReadyRead until the answer stops.
//   leitura_qt COM7 02C103C0
#include <QByteArray>
#include <QCoreApplication>
#include <QSerialPort>

#include <cstdio>

// Sends the hex request and gathers whatever comes back, without checking its content: the exit
// status is 0 if at least one byte was read, 1 if none was or the port did not open.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: leitura_qt COMn PEDIDO_HEX\n");
        return 2;
    }
    QSerialPort porta(QString::fromLocal8Bit(argv[1]));
    porta.setBaudRate(9600);
    if (!porta.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(porta.errorString()));
        return 1;
    }
    const qint64 escritos = porta.write(QByteArray::fromHex(argv[2]));
    // No event loop runs here, so the buffered request goes out during this wait.
    porta.waitForBytesWritten(1000);
    QByteArray resposta;
    // An answer in pieces is joined; a second of silence ends the loop, so a timeout as last error
    // is normal even after a full answer.
    while (porta.waitForReadyRead(1000))
        resposta += porta.readAll();
    resposta += porta.readAll();
    std::printf("qt: %lld bytes escritos, %lld bytes lidos; último erro %d \"%s\"\n",
                static_cast<long long>(escritos), static_cast<long long>(resposta.size()),
                static_cast<int>(porta.error()), qPrintable(porta.errorString()));
    return resposta.isEmpty() ? 1 : 0;
}
