/*
 * Declares the Qt implementation of the dialog service; it overrides every pure virtual of
 * DialogService, so an object of it can be given to setDialogs.
 */
#pragma once

#include "ui/DialogService.h"

// The dialog service of the program: real modal Qt boxes, dialogs and pickers.
class QtDialogService : public DialogService {
public:
    void informationBox(const QString& text) override;
    void warningBox(const QString& text) override;
    void warningDialog(const QString& text) override;
    void confirmationDialog(const QString& text) override;
    bool questionBox(const QString& text) override;
    void errorBox(const QString& text) override;
    // Maps QDialog::Rejected to 2, the interface's cancel code.
    int execModal(QDialog& window) override;
    std::optional<QString> pickFolder(FolderRoot root, const QString& initialSelection) override;
    std::optional<QString> pickOpenFile(const QList<FileType>& types,
                                        const QString& startFolder) override;
    void terminate() override;
};
