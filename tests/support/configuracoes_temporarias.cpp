#include "support/configuracoes_temporarias.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace qpc::teste {

namespace {

class ConfiguracoesPorTeste : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        pasta_ = std::make_unique<QTemporaryDir>();
        if (!pasta_->isValid())
            std::abort(); // never fall back to the user's own settings
        for (const auto escopo : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(QSettings::IniFormat, escopo, pasta_->path());
#ifndef _WIN32
        // The logo cache too, for the programs the tests start as well: a
        // test then never finds what an earlier one (or the person) left.
        // Windows tests run in a Wine prefix of their own.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(pasta_->path() + QStringLiteral("/cache")));
#endif
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        pasta_.reset();
    }

    std::unique_ptr<QTemporaryDir> pasta_;
};

} // namespace

void isolar_pastas_do_usuario_por_teste()
{
    // Owned by googletest from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new ConfiguracoesPorTeste);
}

} // namespace qpc::teste
