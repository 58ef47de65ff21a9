// The serial ports as Qt SerialPort lists them, with what the program's port
// menu shows of each: name, description, maker, USB ids and serial number.
//   listar_portas
#include <QCoreApplication>
#include <QSerialPortInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto portas = QSerialPortInfo::availablePorts();
    std::printf("%d portas\n", static_cast<int>(portas.size()));
    for (const QSerialPortInfo& p : portas)
        std::printf("%s | %s | %s | %04x:%04x | %s | %s\n", qPrintable(p.portName()),
                    qPrintable(p.description()), qPrintable(p.manufacturer()), p.vendorIdentifier(),
                    p.productIdentifier(), qPrintable(p.serialNumber()), qPrintable(p.systemLocation()));
    return 0;
}
