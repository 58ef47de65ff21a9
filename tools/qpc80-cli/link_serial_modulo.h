#pragma once

#include "instrument/link_serial.h"

#include <memory>

// The serial line to the calibrator for "descarregar". Outside Windows it
// comes from the module beside the program (libqpc80-serial.so), loaded on
// the first call: the other commands never load Qt SerialPort. Throws
// std::runtime_error when the module cannot be loaded.
std::unique_ptr<qpc::LinkSerial> link_serial_do_modulo();
