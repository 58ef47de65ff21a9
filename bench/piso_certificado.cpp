// The floor program: piso_certificado LOGO.png SAIDA.pdf LINHAS
// Writes the benchmark job's certificate pages with libharu alone (piso.h),
// as a whole process to hold "qpc80-cli certificado" against.

#include "piso.h"

#include <fstream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "Uso: %s LOGO.png SAIDA.pdf LINHAS\n", argv[0]);
        return 2;
    }
    std::ifstream entrada(argv[1], std::ios::binary);
    const std::vector<unsigned char> logo((std::istreambuf_iterator<char>(entrada)), {});
    const std::vector<unsigned char> pdf = bench::piso_certificado(std::atoi(argv[3]), logo);
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    return 0;
}
