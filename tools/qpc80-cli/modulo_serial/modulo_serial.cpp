// The serial line of "qpc80-cli descarregar", in a module of its own: the
// command loads it, and with it Qt SerialPort and libudev, only when a
// download starts (link_serial_modulo.h), so no other command pays for
// loading them.

#include "instrument/link_serial_qt.h"

extern "C" qpc::LinkSerial* qpc80_criar_link_serial()
{
    return new qpc::LinkSerialQt;
}
