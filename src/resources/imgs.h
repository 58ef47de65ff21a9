#pragma once

// The built-in images: PNG files with an alpha channel under src/resources/
// (drawn by tools/gerar-imagens), compiled into the program as Qt resources.
namespace qpc::imgs {

extern const char* const ico_qpc; // application icon, 256 x 256
extern const char* const img_qpc; // the calibrator, 159 x 171

} // namespace qpc::imgs
