#pragma once

// The built-in images, PNG with an alpha channel, as base64 text
// (drawn by tools/gerar-imagens).
namespace qpc::imgs {

extern const char* const ico_qpc; // application icon, 256 x 256
extern const char* const img_qpc; // the calibrator, 159 x 171

} // namespace qpc::imgs
