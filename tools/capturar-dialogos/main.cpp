// Opens the report settings dialog over a copy of the given settings file,
// the About dialog and the history of emitted certificates over a register
// of sample rows, lets each settle, and writes one picture of each:
// configuracoes-relatorio.png, sobre.png, certificados-emitidos.png and
// banco-dados.png (the window "Banco de dados" set to a lab's server) in the
// output folder. Then closes a main window with a typed certificate number
// and pictures the question about the unsaved work: pergunta-salvar.png.

#include "app/principal_ux.h"
#include "certificate_ux/conf_relatorio_ux.h"
#include "core/campos_ficha.h"
#include "core/dialogos.h"
#include "registry/registro_certificados.h"
#include "registry_ux/banco_dados_ux.h"
#include "registry_ux/certificados_emitidos_ux.h"
#include "widgets/dialogos_qt.h"
#include "widgets/sobre_ux.h"
#include "widgets/util_ux.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: capturar-dialogos PASTA_SAIDA CONFIG_JSON\n");
        return 2;
    }
    const QDir saida(args[1]);
    QTemporaryDir instalacao;
    if (!instalacao.isValid() || !QFile::copy(args[2], instalacao.filePath("config.json"))) {
        std::fprintf(stderr, "capturar-dialogos: não foi possível copiar %s\n", qPrintable(args[2]));
        return 1;
    }
    qpc::aplicar_tema();
    // An empty file is an empty SQLite database; the register makes its table.
    if (QFile banco(instalacao.filePath("QPC80.db")); !banco.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "capturar-dialogos: não foi possível criar QPC80.db\n");
        return 1;
    }
    const qpc::RegistroCertificados registro(instalacao.path() + "/");
    const struct {
        const char* numero;
        const char* emissao;
        const char* cliente;
        const char* instrumento;
        const char* serie;
    } exemplos[] = {
        {"0425/2026", "02/03/2026", "Usina São João", "Manômetro de pressão", "M-20931"},
        {"0426/2026", "05/03/2026", "Metalúrgica Boa Vista", "Transmissor de pressão", "TX-7781"},
        {"0427/2026", "13/03/2026", "Indústria Exemplo S.A.", "Manômetro de pressão", "A12.345"},
        {"0427/2026", "16/03/2026", "Indústria Exemplo S.A.", "Manômetro de pressão", "A12.345"},
        {"0428/2026", "18/03/2026", "Laticínios Serra Azul", "Pressostato", "PS-0042"},
    };
    for (const auto& e : exemplos) {
        qpc::CertificadoEmitido c;
        c.n_certificado = e.numero;
        c.data_emissao = e.emissao;
        c.nome_cliente = QString::fromUtf8(e.cliente);
        c.tipo_inst_calibrado = QString::fromUtf8(e.instrumento);
        c.n_serie = e.serie;
        c.caminho_pdf = instalacao.filePath(QString(e.numero).replace('/', '-') + ".pdf");
        c.sha256_pdf = "0";
        c.gravado_em = QDate::fromString(e.emissao, "dd/MM/yyyy").toString(Qt::ISODate) + "T10:00:00";
        registro.registrar(c);
    }

    QWidget principal;
    principal.resize(400, 300);
    principal.show();

    int codigo = 0;
    const auto capturar = [&](QWidget* janela, const QString& nome) {
        if (!janela->grab().save(saida.filePath(nome), "PNG")) {
            std::fprintf(stderr, "capturar-dialogos: não foi possível gravar %s\n", qPrintable(nome));
            codigo = 1;
        }
        janela->close();
    };
    // A settings store of this run only, so the window lists no one's recent
    // files; and for its question the program's own boxes.
    QTemporaryDir configuracoes_usuario;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configuracoes_usuario.path());
    qpc::DialogosQt caixas;
    QWidget janela;
    janela.setWindowTitle("QPC-80 v1.0");
    const auto capturar_pergunta = [&] {
        qpc::definir_dialogos(&caixas);
        auto* ux = new qpc::Principal_ux(&janela, qpc::aplicar_tema(), std::nullopt);
        janela.show();
        ux->ficha().definir(qpc::chave_ficha::n_certificado, "2026-0153");
        // Once the box is up: its picture, then Cancelar, which keeps the window.
        QTimer::singleShot(500, [&] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                capturar(caixa, "pergunta-salvar.png");
            else {
                std::fprintf(stderr, "capturar-dialogos: a pergunta não apareceu\n");
                codigo = 1;
            }
        });
        ux->sair();
        // Not quit(): it would close the window, and so ask, again.
        QCoreApplication::exit(0);
    };

    // After the dialogs' own 200 ms and 500 ms steps.
    QPointer<qpc::Relatorio_ux> configuracoes = new qpc::Relatorio_ux(&principal, instalacao.path() + "/");
    QTimer::singleShot(800, [&] {
        capturar(configuracoes, "configuracoes-relatorio.png");
        QPointer<qpc::Sobre_ux> sobre = new qpc::Sobre_ux(&principal, [](const QUrl&) { return true; });
        QTimer::singleShot(800, [&, sobre] {
            capturar(sobre, "sobre.png");
            auto* janela = new QWidget(&principal, Qt::Window);
            new qpc::CertificadosEmitidos_ux(
                janela, [](const QString&) {}, [](const QUrl&) { return true; }, instalacao.path() + "/");
            QTimer::singleShot(800, [&, janela] {
                capturar(janela, "certificados-emitidos.png");
                QPointer<qpc::Banco_dados_ux> banco =
                    new qpc::Banco_dados_ux(&principal, instalacao.path() + "/");
                banco->opcao_servidor->setChecked(true);
                banco->campo_host->setText("servidor-lab");
                banco->campo_porta->setText("5432");
                banco->campo_banco->setText("qpc80");
                banco->campo_usuario->setText("tecnico");
                if (banco->campo_ssl)
                    banco->campo_ssl->setCurrentText("require");
                banco->show();
                QTimer::singleShot(800, [&, banco] {
                    capturar(banco, "banco-dados.png");
                    QTimer::singleShot(0, [&] { capturar_pergunta(); });
                });
            });
        });
    });
    app.exec();
    qpc::definir_dialogos(nullptr);
    return codigo;
}
