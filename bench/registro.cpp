// The certificate register at a lab's scale, 10,000 and 100,000 certificates
// (one in ten a revision of an earlier number): the repeated-number look-up an
// emission makes, "+1" (the numbers read and the next one found) and the
// listing the history shows. Each call opens its own connection, as the
// program does.

#include "registry/proximo_numero.h"
#include "registry/registro_certificados.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

QString numero(int i)
{
    return QStringLiteral("%1/2026").arg(i, 6, 10, QLatin1Char('0'));
}

// A register of `n` rows, made once per size: the first through the
// register itself (so the schema is the build's own), the rest in one
// transaction.
class RegistroGrande {
public:
    explicit RegistroGrande(int n)
    {
        const std::string caminho = (dir_.path() + "/QPC80.db").toStdString();
        sqlite3* db = nullptr;
        if (sqlite3_open(caminho.c_str(), &db) != SQLITE_OK)
            throw std::runtime_error("banco de benchmark");
        sqlite3_close(db);
        qpc::CertificadoEmitido c;
        c.n_certificado = numero(0);
        c.caminho_pdf = dir_.path() + "/0.pdf";
        c.sha256_pdf = QStringLiteral("ab");
        c.gravado_em = QStringLiteral("2026-03-05T10:00:00");
        registro().registrar(c);

        sqlite3_open(caminho.c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* inserir = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO CERTIFICADO (n_certificado, revisao, revisao_de, data_emissao, "
                           "data_calibracao, nome_cliente, solicitante, tipo_inst_calibrado, fabricante, "
                           "modelo, n_serie, n_identificacao, n_serie_ger, caminho_pdf, sha256_pdf, "
                           "gravado_em) VALUES (?1, ?2, ?3, '2026-03-05', '2026-03-04', ?4, 'Fulano', "
                           "'Manômetro', 'Fabricante', 'M-100', ?5, 'TAG-1', 'G-1', ?6, ?7, "
                           "'2026-03-05T10:00:00')",
                           -1, &inserir, nullptr);
        for (int i = 1; i < n; ++i) {
            const bool revisao = i % 10 == 0;
            const std::string texto = numero(revisao ? i / 2 : i).toStdString();
            const std::string cliente = "Cliente " + std::to_string(i % 500);
            const std::string serie = "S" + std::to_string(i);
            const std::string pdf = dir_.path().toStdString() + "/" + std::to_string(i) + ".pdf";
            sqlite3_bind_text(inserir, 1, texto.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(inserir, 2, revisao ? 1 : 0);
            if (revisao)
                sqlite3_bind_int(inserir, 3, i / 2 + 1);
            else
                sqlite3_bind_null(inserir, 3);
            sqlite3_bind_text(inserir, 4, cliente.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(inserir, 5, serie.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(inserir, 6, pdf.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(inserir, 7, std::string(64, 'a').c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(inserir) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(inserir);
        }
        sqlite3_finalize(inserir);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    qpc::RegistroCertificados registro() const { return qpc::RegistroCertificados(dir_.path() + "/"); }

private:
    QTemporaryDir dir_;
};

const RegistroGrande& registro_de(int n)
{
    static std::map<int, std::unique_ptr<RegistroGrande>> feitos;
    std::unique_ptr<RegistroGrande>& r = feitos[n];
    if (!r)
        r = std::make_unique<RegistroGrande>(n);
    return *r;
}

// A number not yet issued, the emission's usual case: the whole register is
// looked through for it.
void BM_RegistroNumeroRepetido(benchmark::State& estado)
{
    const qpc::RegistroCertificados registro = registro_de(static_cast<int>(estado.range(0))).registro();
    const QString novo = QStringLiteral(" 999999/2026 ");
    for (auto _ : estado) {
        const std::optional<qpc::CertificadoEmitido> achada = registro.primeira_emissao(novo);
        if (achada)
            throw std::runtime_error("número inesperado");
        benchmark::DoNotOptimize(achada);
    }
}
BENCHMARK(BM_RegistroNumeroRepetido)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// "+1", as the button asks the register for it.
void BM_RegistroProximoNumero(benchmark::State& estado)
{
    const int n = static_cast<int>(estado.range(0));
    const qpc::RegistroCertificados registro = registro_de(n).registro();
    for (auto _ : estado) {
        const qpc::ProximoNumero p = registro.proximo_numero();
        if (p.numero != numero(n))
            throw std::runtime_error("próximo número inesperado: " + p.numero.toStdString());
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_RegistroProximoNumero)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every row, as the history reads them before showing them.
void BM_RegistroListar(benchmark::State& estado)
{
    const int n = static_cast<int>(estado.range(0));
    const qpc::RegistroCertificados registro = registro_de(n).registro();
    for (auto _ : estado) {
        const std::vector<qpc::CertificadoEmitido> linhas = registro.listar();
        if (static_cast<int>(linhas.size()) != n)
            throw std::runtime_error("linhas inesperadas");
        benchmark::DoNotOptimize(linhas.data());
    }
}
BENCHMARK(BM_RegistroListar)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
