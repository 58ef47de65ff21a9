// The floor program: piso_certificado LOGO.png SAIDA.pdf LINHAS [--duravel]
// Writes the benchmark job's certificate pages with libharu alone (piso.h),
// as a whole process to hold "qpc80-cli certificado" against. With
// --duravel the PDF replaces SAIDA as the command's does: written beside it,
// flushed to the disk, then renamed over it, so both pay the same write.

#include "piso.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool gravar_duravel(const std::string& caminho, const std::vector<unsigned char>& pdf)
{
    const std::string temporario = caminho + ".piso";
    std::FILE* f = std::fopen(temporario.c_str(), "wb");
    if (!f)
        return false;
    bool certo = std::fwrite(pdf.data(), 1, pdf.size(), f) == pdf.size() && std::fflush(f) == 0;
#ifdef _WIN32
    certo = certo && _commit(_fileno(f)) == 0;
#else
    certo = certo && fdatasync(fileno(f)) == 0;
#endif
    certo = std::fclose(f) == 0 && certo;
    std::error_code erro;
    if (certo)
        std::filesystem::rename(temporario, caminho, erro);
    return certo && !erro;
}

} // namespace

int main(int argc, char** argv)
{
    const bool duravel = argc == 5 && std::strcmp(argv[4], "--duravel") == 0;
    if (argc != 4 && !duravel) {
        std::fprintf(stderr, "Uso: %s LOGO.png SAIDA.pdf LINHAS [--duravel]\n", argv[0]);
        return 2;
    }
    std::ifstream entrada(argv[1], std::ios::binary);
    const std::vector<unsigned char> logo((std::istreambuf_iterator<char>(entrada)), {});
    const std::vector<unsigned char> pdf = bench::piso_certificado(std::atoi(argv[3]), logo);
    if (duravel)
        return gravar_duravel(argv[2], pdf) ? 0 : 1;
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    return 0;
}
