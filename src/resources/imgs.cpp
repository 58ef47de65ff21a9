/*
 * Holds the Qt resource paths of the two built-in images.
 */
#include "resources/imgs.h"

namespace qpc::imgs {

const char* const ico_qpc = ":/imagens/ico_qpc.png";
const char* const img_qpc = ":/imagens/img_qpc.png";

} // namespace qpc::imgs
