#pragma once

#include "ui/DialogService.h"

#include <QStringList>
#include <functional>

// The boxes of a save run from a script: each box's words as one line, in the
// order they come. A question cannot wait for an answer there: it gets the one
// the command line gave beforehand, and the answer is a line too. No window is
// shown and no file picked.
class ConsoleDialogs : public DialogService {
public:
    using Escreve = std::function<void(const QString&)>;

    ConsoleDialogs(Escreve escreve, bool respostaSim);

    void informationBox(const QString& text) override { caixa(text); }
    void warningBox(const QString& text) override { caixa(text); }
    void warningDialog(const QString& text) override { caixa(text); }
    void confirmationDialog(const QString& text) override { caixa(text); }
    bool questionBox(const QString& text) override;
    void errorBox(const QString& text) override { caixa(errorBoxText(text)); }
    // A window would wait for a person: none is shown, and it counts as cancelled.
    int execModal(QDialog&) override { return 2; }
    std::optional<QString> pickFolder(FolderRoot, const QString&) override { return {}; }
    std::optional<QString> pickOpenFile(const QList<FileType>&, const QString&) override {
        return {};
    }
    void terminate() override {}

    // The boxes' texts so far, each on one line.
    const QStringList& caixas() const { return m_caixas; }

    // A box text's lines ("\r" between them in the boxes) as one line.
    static QString umaLinha(const QString& texto);

private:
    void caixa(const QString& text);

    Escreve m_escreve;
    bool m_respostaSim;
    QStringList m_caixas;
};
