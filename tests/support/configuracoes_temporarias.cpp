#include "support/configuracoes_temporarias.h"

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
    }
    void OnTestEnd(const ::testing::TestInfo&) override { pasta_.reset(); }

    std::unique_ptr<QTemporaryDir> pasta_;
};

} // namespace

void isolar_configuracoes_por_teste()
{
    // Owned by googletest from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new ConfiguracoesPorTeste);
}

} // namespace qpc::teste
