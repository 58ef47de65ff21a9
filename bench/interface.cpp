// The windows with a hundred times a real job, offscreen: the results table
// showing 10,000 rows, the client dialog over 100,000 clients (opened and
// painted, a search with one hit, a search that matches every client) and
// the history of emitted certificates over 10,000 and 100,000. Each figure
// runs until the window has painted what changed.

#include "registro_grande.h"

#include "app/principal_ux.h"
#include "core/arquivos.h"
#include "core/dialogos.h"
#include "core/ficha_calibracao.h"
#include "core/modelo_resultados.h"
#include "registry_ux/certificados_emitidos_ux.h"
#include "registry_ux/clientes_ux.h"
#include "widgets/tabela_editavel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// No box may stop a benchmark; none is expected.
class DialogosMudos : public qpc::Dialogos {
public:
    qpc::Resposta caixa(qpc::TipoCaixa, QWidget*, const QString& titulo, const QString& texto) override
    {
        throw std::runtime_error("caixa inesperada: " + (titulo + " " + texto).toStdString());
    }
    std::optional<QString> salvar_arquivo(QWidget*, const QString&, const QList<qpc::FiltroArquivo>&) override
    {
        return std::nullopt;
    }
    std::optional<QString> abrir_arquivo(QWidget*, const QString&, const QList<qpc::FiltroArquivo>&) override
    {
        return std::nullopt;
    }
    std::optional<QString> escolher_pasta(QWidget*, const QString&) override { return std::nullopt; }
    int caixa_botoes(qpc::TipoCaixa tipo, QWidget* dono, const QString& titulo, const QString& texto,
                     const QStringList&) override
    {
        caixa(tipo, dono, titulo, texto);
        return -1;
    }
};

void pintar(QWidget* janela)
{
    QCoreApplication::processEvents();
    janela->repaint();
    QCoreApplication::processEvents();
}

QList<QStringList> linhas_resultados(int n)
{
    QList<QStringList> linhas;
    linhas.reserve(n);
    for (int i = 0; i < n; ++i)
        linhas << QStringList{QString::number(i * 10), QString::number(i * 10 + 3), QStringLiteral("3"),
                              QString()};
    return linhas;
}

// From an empty table to `range(0)` rows on screen, as after opening a file.
void BM_TabelaResultados(benchmark::State& estado)
{
    const int n = static_cast<int>(estado.range(0));
    qpc::ModeloResultados resultados;
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    qpc::OpcoesTabela opcoes;
    opcoes.linhas_visiveis = 16;
    auto* tabela = new qpc::TabelaEditavel(&janela, resultados, opcoes);
    layout->addWidget(tabela->moldura());
    janela.resize(900, 600);
    janela.show();
    pintar(&janela);
    const QList<QStringList> linhas = linhas_resultados(n);
    for (auto _ : estado) {
        estado.PauseTiming();
        resultados.limpar();
        pintar(&janela);
        estado.ResumeTiming();
        resultados.substituir(linhas);
        pintar(&janela);
    }
}
BENCHMARK(BM_TabelaResultados)->Arg(16)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same in the main window, with its fonts, theme and layout.
void BM_JanelaResultados(benchmark::State& estado)
{
    const int n = static_cast<int>(estado.range(0));
    QWidget root;
    auto* ux = new qpc::Principal_ux(&root, qpc::aplicar_tema(QStringLiteral("dark"), &root));
    root.show();
    pintar(&root);
    const QList<QStringList> linhas = linhas_resultados(n);
    for (auto _ : estado) {
        estado.PauseTiming();
        ux->resultados().limpar();
        pintar(&root);
        estado.ResumeTiming();
        ux->resultados().substituir(linhas);
        pintar(&root);
    }
}
BENCHMARK(BM_JanelaResultados)->Arg(16)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main window built, given the rows and shown for the first time.
void BM_JanelaNovaComResultados(benchmark::State& estado)
{
    const QList<QStringList> linhas = linhas_resultados(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        auto root = std::make_unique<QWidget>();
        auto* ux = new qpc::Principal_ux(root.get(), qpc::aplicar_tema(QStringLiteral("dark"), root.get()));
        ux->resultados().substituir(linhas);
        root->show();
        pintar(root.get());
        estado.PauseTiming();
        root.reset();
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_JanelaNovaComResultados)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// QPC80.db with `n` clients; client i is "Cliente i" at "Rua i".
class BancoClientes {
public:
    explicit BancoClientes(int n)
    {
        sqlite3* db = nullptr;
        const std::string caminho = (pasta() + QStringLiteral("QPC80.db")).toStdString();
        if (sqlite3_open(caminho.c_str(), &db) != SQLITE_OK)
            throw std::runtime_error("banco de benchmark");
        std::string sql =
            "CREATE TABLE CLIENTE (id_cliente INTEGER PRIMARY KEY, des_cliente TEXT, end_cliente TEXT);"
            "CREATE TABLE IDIOMA (idioma TEXT); INSERT INTO IDIOMA VALUES ('pt_BR');"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(n) +
            ") INSERT INTO CLIENTE (des_cliente, end_cliente) "
            "SELECT 'Cliente ' || i, 'Rua ' || i || ', Centro' FROM n;";
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (rc != SQLITE_OK)
            throw std::runtime_error("banco de benchmark");
        qpc::definir_local_instalado(pasta());
    }
    ~BancoClientes() { qpc::definir_local_instalado(QString()); }
    QString pasta() const { return dir_.path() + QLatin1Char('/'); }

private:
    QTemporaryDir dir_;
};

constexpr int clientes_grande = 100000;

void BM_ClientesAbrir(benchmark::State& estado)
{
    BancoClientes banco(clientes_grande);
    qpc::FichaCalibracao ficha;
    QWidget principal;
    principal.show();
    for (auto _ : estado) {
        qpc::Clientes_ux* d = qpc::abrir_clientes(&principal, ficha);
        pintar(d->janela());
        estado.PauseTiming();
        delete d->janela();
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_ClientesAbrir)->Unit(benchmark::kMillisecond)->UseRealTime();

// `nome` searched for, from the full list; the full list again between runs.
void procurar(benchmark::State& estado, const QString& nome)
{
    BancoClientes banco(clientes_grande);
    qpc::FichaCalibracao ficha;
    QWidget principal;
    principal.show();
    qpc::Clientes_ux* d = qpc::abrir_clientes(&principal, ficha);
    pintar(d->janela());
    for (auto _ : estado) {
        estado.PauseTiming();
        d->listar();
        d->preparar(qpc::Clientes_ux::Acao::procurar);
        d->campo_nome->setText(nome);
        pintar(d->janela());
        estado.ResumeTiming();
        d->procurar();
        pintar(d->janela());
    }
    delete d->janela();
}

void BM_ClientesProcurarUm(benchmark::State& estado)
{
    procurar(estado, QStringLiteral("Cliente 77777"));
}
BENCHMARK(BM_ClientesProcurarUm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClientesProcurarTodos(benchmark::State& estado)
{
    procurar(estado, QStringLiteral("Cliente"));
}
BENCHMARK(BM_ClientesProcurarTodos)->Unit(benchmark::kMillisecond)->UseRealTime();

// The history of emitted certificates over a register of `n` (10,000 and
// 100,000): opened as the menu opens it (emissions left pending settled, the
// rows listed) until painted, and a search that finds one certificate by its
// serial number, from the full list.
const QString& pasta_registro(int n)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> feitos;
    std::unique_ptr<QTemporaryDir>& d = feitos[n];
    if (!d) {
        d = std::make_unique<QTemporaryDir>();
        bench::preencher_registro(d->path() + "/", n);
    }
    static std::map<int, QString> pastas;
    return pastas[n] = d->path() + "/";
}

qpc::CertificadosEmitidos_ux* abrir_historico(QWidget* principal, const QString& pasta)
{
    auto* janela = new QWidget(principal, Qt::Window);
    return new qpc::CertificadosEmitidos_ux(
        janela, [](const QString&) {}, [](const QUrl&) { return true; }, pasta);
}

void BM_HistoricoAbrir(benchmark::State& estado)
{
    const QString pasta = pasta_registro(static_cast<int>(estado.range(0)));
    QWidget principal;
    principal.show();
    for (auto _ : estado) {
        qpc::CertificadosEmitidos_ux* h = abrir_historico(&principal, pasta);
        pintar(h->janela());
        estado.PauseTiming();
        delete h->janela();
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_HistoricoAbrir)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistoricoProcurarUm(benchmark::State& estado)
{
    const int n = static_cast<int>(estado.range(0));
    const QString pasta = pasta_registro(n);
    QWidget principal;
    principal.show();
    qpc::CertificadosEmitidos_ux* h = abrir_historico(&principal, pasta);
    pintar(h->janela());
    // A serial number no other certificate's contains.
    const QString serie = QStringLiteral("S%1").arg(n - 3);
    for (auto _ : estado) {
        estado.PauseTiming();
        h->ent_procurar->clear();
        h->listar();
        pintar(h->janela());
        h->ent_procurar->setText(serie);
        estado.ResumeTiming();
        h->procurar();
        pintar(h->janela());
    }
    delete h->janela();
}
BENCHMARK(BM_HistoricoProcurarUm)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless told otherwise, like the GUI tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DialogosMudos dialogos;
    qpc::definir_dialogos(&dialogos);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qpc::definir_dialogos(nullptr);
    return 0;
}
