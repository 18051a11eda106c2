/*
 * Edits the database connection settings read from the RUV profile on pages chosen by navigation
 * buttons, while a second page stack, pg, shows the notice for the field being entered. A show
 * requested by code loads the profile into the fields; selecting a connection type, by hand or
 * during that load, enables or clears the address fields. Focus moves the operator makes between
 * folder fields switch the notice page or guess the server's operating system. An application-wide
 * event filter routes keys and focus changes of this window's widgets to those handlers, and the
 * latest instance is reachable through FParvelNovo.
 */
#include "screens/alternate/UParvelNovo.h"

#include "config/ConfigFiles.h"
#include "config/ProfileFile.h"
#include "config/RuvIniNames.h"
#include "funcoes/funcoes.h"
#include "probes/UPing.h"
#include "screens/alternate/AlternateRules.h"
#include "screens/alternate/PuxInstallation.h"
#include "ui/DialogService.h"
#include "ui_UParvelNovo.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTabBar>

// Set by the constructor and cleared by the destructor only while it still points at that
// instance, so destroying an older dialog leaves a newer one's pointer in place.
TFParvelNovo* FParvelNovo = nullptr;

namespace {

// Green and red text colours of the ping status labels, applied through the palette's WindowText
// role by pintaStatus.
const QColor corSucesso(0, 128, 0);
const QColor corFalha(255, 0, 0);

void pintaStatus(QLabel* status, const QColor& cor, const QString& texto) {
    // Copies the label's palette and changes only the text colour, so the other roles the label
    // had are kept.
    QPalette paleta = status->palette();
    paleta.setColor(QPalette::WindowText, cor);
    status->setPalette(paleta);
    status->setText(texto);
}

// Enabled address fields get the window colour, disabled ones the button face.
void habilitaEndereco(QLineEdit* campo, QToolButton* teste, bool habilita) {
    QPalette paleta = campo->palette();
    // The colour comes from the application palette, not the field's own, so re-enabling restores
    // the normal base after an earlier disable.
    paleta.setColor(QPalette::Base,
                    QApplication::palette().color(habilita ? QPalette::Base : QPalette::Button));
    campo->setPalette(paleta);
    campo->setEnabled(habilita);
    teste->setEnabled(habilita);
    // A disabled address is emptied, so a non-network type keeps no stale address in the field.
    if (!habilita)
        campo->clear();
}

// Notices and guesses follow the focus moving between fields, not the window
// losing or regaining activation (a ping window, a popup, switching programs).
bool movidoPeloOperador(QEvent* event) {
    // Called only for FocusIn and FocusOut, whose events are QFocusEvent, so the cast holds.
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

// Selects an item only when the position really changes: asked to select
// "nothing" again, the box would still report a change and run its handler.
void selecionaItem(QComboBox* combo, int indice) {
    if (combo->currentIndex() != indice)
        combo->setCurrentIndex(indice);
}

} // namespace

TFParvelNovo::TFParvelNovo(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFParvelNovo>()) {
    ui->setupUi(this);
    // A title bar only, with no close button, and a fixed size on Windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Markers for the current and the other navigation buttons, used by abrePagina.
    marcaAtual = QIcon(QStringLiteral(":/alternate/marca-atual.png"));
    marcaOutra = QIcon(QStringLiteral(":/alternate/marca-outra.png"));
    ligaEventos();
    ligaFiltros();
    FParvelNovo = this;
}

TFParvelNovo::~TFParvelNovo() {
    if (FParvelNovo == this)
        FParvelNovo = nullptr;
}

void TFParvelNovo::ligaEventos() {
    // Each connection uses this dialog as context, so it ends when the dialog is destroyed.
    const auto clique = [this](QAbstractButton* botao, void (TFParvelNovo::*handler)()) {
        connect(botao, &QAbstractButton::clicked, this, handler);
    };
    clique(ui->btnConfigRUV, &TFParvelNovo::btnConfigRUVClick);
    clique(ui->btnConfigTabDef, &TFParvelNovo::btnConfigTabDefClick);
    clique(ui->btnConfigAnexos, &TFParvelNovo::btnConfigAnexosClick);
    clique(ui->btnAplicacao, &TFParvelNovo::btnAplicacaoClick);
    clique(ui->btnFirebird, &TFParvelNovo::btnFirebirdClick);
    clique(ui->btnTestaIpRUV, &TFParvelNovo::btnTestaIpRUVClick);
    clique(ui->btnTestaIpDEF, &TFParvelNovo::btnTestaIpDEFClick);
    clique(ui->btnTestaIpANX, &TFParvelNovo::btnTestaIpANXClick);
    clique(ui->btnTestaIPValidoAPL, &TFParvelNovo::btnTestaIPValidoAPLClick);
    clique(ui->btnTestaIPServidorAPL, &TFParvelNovo::btnTestaIPServidorAPLClick);
    clique(ui->checkHabCadastrix, &TFParvelNovo::checkHabCadastrixClick);
    clique(ui->checkMultiEmpresa, &TFParvelNovo::checkMultiEmpresaClick);
    clique(ui->BitBtn4, &TFParvelNovo::BitBtn4Click);
    clique(ui->BitSair, &TFParvelNovo::BitSairClick);
    clique(ui->BitSalvar, &TFParvelNovo::BitSalvarClick);
    clique(ui->BitPadrao, &TFParvelNovo::BitPadraoClick);
    clique(ui->btnSalvarANX, &TFParvelNovo::btnSalvarANXClick);
    clique(ui->btnPesqServRUV, &TFParvelNovo::btnPesqServRUVClick);
    clique(ui->btnPesqCidRUV, &TFParvelNovo::btnPesqCidRUVClick);
    clique(ui->btnPesqDEF, &TFParvelNovo::btnPesqDEFClick);
    clique(ui->BitBtn3, &TFParvelNovo::BitBtn3Click);
    clique(ui->BitBtn2, &TFParvelNovo::BitBtn2Click);

    // Selecting an item, by hand or from the loader, re-applies the connection type.
    const auto tipo = [this](QComboBox* combo, void (TFParvelNovo::*handler)()) {
        connect(combo, &QComboBox::currentIndexChanged, this, handler);
    };
    tipo(ui->comboConexaoRUV, &TFParvelNovo::comboConexaoRUVClick);
    tipo(ui->comboConexaoDEF, &TFParvelNovo::comboConexaoDEFClick);
    tipo(ui->comboConexaoANX, &TFParvelNovo::comboConexaoANXClick);
    tipo(ui->comboConexaoAPL, &TFParvelNovo::comboConexaoAPLClick);
}

// Key presses are seen window-wide before the focused control (Esc ends the
// program from anywhere); focus changes of the folder fields drive the notices
// and the operating-system guess.
void TFParvelNovo::ligaFiltros() {
    // Installed on the application rather than the dialog so that events for every child widget
    // pass through it; eventFilter narrows them to this window.
    qApp->installEventFilter(this);
}

bool TFParvelNovo::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Objects that are not widgets, and widgets of other top-level windows, pass on untouched.
    if (!widget || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key; Esc is tried first, so it ends the program even from
        // inside a line edit.
        return FormKeyPress(key) || caminhoDllFIREKeyDown(widget, key);
    }
    case QEvent::FocusIn:
        if (!movidoPeloOperador(event))
            break;
        // Entering a folder or library field shows that field's notice page.
        if (widget == ui->caminhoServidorRUV)
            caminhoServidorRUVEnter();
        else if (widget == ui->caminhoServidorDEF)
            caminhoServidorDEFEnter();
        else if (widget == ui->caminhoExecutaveisDEF)
            caminhoExecutaveisDEFEnter();
        else if (widget == ui->caminhoCidadesRUV)
            caminhoCidadesRUVEnter();
        else if (widget == ui->caminhoDllFIRE)
            caminhoDllFIREEnter();
        break;
    case QEvent::FocusOut:
        if (!movidoPeloOperador(event))
            break;
        // Leaving a database folder field guesses that database's operating system.
        if (widget == ui->caminhoServidorRUV)
            caminhoServidorRUVExit();
        else if (widget == ui->caminhoServidorDEF)
            caminhoServidorDEFExit();
        else if (widget == ui->caminhoServidorANX)
            caminhoServidorANXExit();
        break;
    default:
        break;
    }
    // Handled focus events still go on to the base filter, so the widget receives them as usual.
    return QDialog::eventFilter(watched, event);
}

void TFParvelNovo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show requested by code reloads the profile; a spontaneous show from the window
    // system, such as restoring a minimized window, keeps the operator's unsaved edits.
    if (!event->spontaneous())
        FormShow();
}

void TFParvelNovo::FormShow() {
    // With the tab bar hidden, pages change only through the navigation buttons.
    ui->PGD->tabBar()->hide();
    ui->PGD->setCurrentWidget(ui->tbConfigRUV);
    ui->LabelTitulo->setText(QStringLiteral("Configurações da Base de Dados do RUV - vrs.: ") +
                             VersaoExe());
    // Loaded before MostraCidades because the multi-company box, set from whether the dat file
    // exists, decides whether the cities panel shows.
    LeConfiguracao(QStringLiteral("LEITURA"));
    MostraCidades();
    ui->Memo5->clear();
    ui->pg->setCurrentWidget(ui->tb00);
}

void TFParvelNovo::LeConfiguracao(const QString& modo) {
    // Any mode other than "LEITURA" leaves the fields untouched.
    if (modo != u"LEITURA")
        return;
    const ProfileFile ini(ConfigFiles::ruvIni());
    const QString& ruv = RuvIniNames::secaoRuv;
    const QString& anexo = RuvIniNames::secaoAnexo;
    // The default type is derived from the address already placed in the field, so each address is
    // set before its combo: a missing Tipo_Conexao key falls back to what that address implies.
    const auto tipoConexao = [&](const QString& secao, const QString& chave, QLineEdit* endereco) {
        const int padrao = AlternateRules::defaultConnectionType(endereco->text());
        return AlternateRules::connectionTypeIndex(ini.readInteger(secao, chave, padrao));
    };
    const auto sistema = [&](const QString& secao, const QString& chave) {
        // A missing system key reads as "WINDOWS".
        return AlternateRules::systemIndex(ini.readString(secao, chave, QStringLiteral("WINDOWS")));
    };

    // Addresses and folders fall back to empty text when their keys are missing.
    ui->campoIpServRUV->setText(ini.readString(ruv, QStringLiteral("Servidor"), QString()));
    ui->caminhoServidorRUV->setText(
        ini.readString(ruv, QStringLiteral("Caminho_Base_Dados"), QString()));
    ui->caminhoCidadesRUV->setText(
        ini.readString(ruv, QStringLiteral("Caminho_Cidades"), QString()));
    // Multi-company mode comes from the dat file existing, not from any key in the ini.
    ui->checkMultiEmpresa->setChecked(ProfileFile::fileExists(ConfigFiles::ruvDat()));
    // PUX integration shows as enabled when its Caminho_Base_Dados is not empty after Apara.
    ui->checkHabCadastrix->setChecked(
        !Apara(
             ini.readString(RuvIniNames::secaoPux, QStringLiteral("Caminho_Base_Dados"), QString()))
             .isEmpty());
    selecionaItem(ui->comboSistOpeRUV, sistema(ruv, QStringLiteral("SO_Servidor")));
    // When the index changes, the signal runs comboConexaoRUVClick: a type other than item 1
    // disables and clears the address just read.
    selecionaItem(ui->comboConexaoRUV,
                  tipoConexao(ruv, QStringLiteral("Tipo_Conexao_Servidor"), ui->campoIpServRUV));

    ui->campoIpServDEF->setText(ini.readString(ruv, QStringLiteral("ServidorTabDef"), QString()));
    ui->caminhoServidorDEF->setText(
        ini.readString(ruv, QStringLiteral("Caminho_Tabdef"), QString()));
    ui->caminhoExecutaveisDEF->setText(
        ini.readString(ruv, QStringLiteral("Diretorio_Servidor"), QString()));
    selecionaItem(ui->comboSistOpeDEF, sistema(ruv, QStringLiteral("SO_ServidorTabDef")));
    selecionaItem(ui->comboConexaoDEF,
                  tipoConexao(ruv, QStringLiteral("Tipo_Conexao_TabDef"), ui->campoIpServDEF));

    // The attachments page reads its own section, with the same key names as the main database.
    ui->campoIpServANX->setText(ini.readString(anexo, QStringLiteral("Servidor"), QString()));
    ui->caminhoServidorANX->setText(
        ini.readString(anexo, QStringLiteral("Caminho_Base_Dados"), QString()));
    selecionaItem(ui->comboSistOpeANX, sistema(anexo, QStringLiteral("SO_Servidor")));
    selecionaItem(ui->comboConexaoANX,
                  tipoConexao(anexo, QStringLiteral("Tipo_Conexao_Servidor"), ui->campoIpServANX));

    ui->campoIPValidoAPL->setText(ini.readString(ruv, QStringLiteral("IPNET"), QString()));
    ui->campoIPServidorAPL->setText(ini.readString(ruv, QStringLiteral("IPDS"), QString()));
    // The ports fall back to the RuvIniNames defaults when missing, unlike the addresses, which
    // fall back to empty.
    ui->portaNTierAPL->setText(
        ini.readString(ruv, QStringLiteral("PORTADS"), RuvIniNames::portaNTierPadrao));
    ui->portaHttpAPL->setText(
        ini.readString(ruv, QStringLiteral("PORTADSHTTP"), RuvIniNames::portaHttpPadrao));
    // DSLOCAL picks the application connection item; that combo governs both application
    // addresses.
    selecionaItem(ui->comboConexaoAPL, AlternateRules::applicationConnectionIndex(ini.readString(
                                           ruv, QStringLiteral("DSLOCAL"), QString())));
    ui->caminhoDllFIRE->setText(ini.readString(ruv, QStringLiteral("CaminhoDLLCON"), QString()));
    ui->campoPortaFIRE->setText(
        ini.readString(ruv, QStringLiteral("PORTACON"), RuvIniNames::portaFirebirdPadrao));
}

void TFParvelNovo::comboConexaoRUVClick() {
    aplicaTipoConexao(ui->comboConexaoRUV, {{ui->campoIpServRUV, ui->btnTestaIpRUV}});
    // Each type handler also clears its ping status label, so a result shown earlier is dropped.
    ui->labStatusRUV->clear();
}

void TFParvelNovo::comboConexaoDEFClick() {
    aplicaTipoConexao(ui->comboConexaoDEF, {{ui->campoIpServDEF, ui->btnTestaIpDEF}});
    ui->labStatusDEF->clear();
}

void TFParvelNovo::comboConexaoANXClick() {
    aplicaTipoConexao(ui->comboConexaoANX, {{ui->campoIpServANX, ui->btnTestaIpANX}});
    ui->labStatusANX->clear();
}

void TFParvelNovo::comboConexaoAPLClick() {
    // The application type governs two addresses at once, each with its own test button and status
    // label.
    aplicaTipoConexao(ui->comboConexaoAPL, {{ui->campoIPValidoAPL, ui->btnTestaIPValidoAPL},
                                            {ui->campoIPServidorAPL, ui->btnTestaIPServidorAPL}});
    ui->labStatusIPValidoAPL->clear();
    ui->labStatusIPServidorAPL->clear();
}

void TFParvelNovo::aplicaTipoConexao(
    QComboBox* combo, std::initializer_list<std::pair<QLineEdit*, QToolButton*>> enderecos) {
    // Only item 1 enables the listed addresses; every other item disables and empties them.
    const bool rede = combo->currentIndex() == 1;
    for (const auto& [campo, teste] : enderecos)
        habilitaEndereco(campo, teste, rede);
}

void TFParvelNovo::MostraCidades() {
    // The cities panel is visible exactly while the multi-company box is checked.
    ui->PanelCidades->setVisible(ui->checkMultiEmpresa->isChecked());
}

void TFParvelNovo::btnConfigRUVClick() {
    abrePagina(ui->tbConfigRUV, ui->btnConfigRUV);
}
void TFParvelNovo::btnConfigTabDefClick() {
    abrePagina(ui->tbConfigTabDEF, ui->btnConfigTabDef);
}
void TFParvelNovo::btnConfigAnexosClick() {
    abrePagina(ui->tbConfigAnexos, ui->btnConfigAnexos);
}
void TFParvelNovo::btnAplicacaoClick() {
    abrePagina(ui->tbAplicacao, ui->btnAplicacao);
}
void TFParvelNovo::btnFirebirdClick() {
    abrePagina(ui->tbFirebird, ui->btnFirebird);
}

// The navigation button holds the focus, though Tab passes it by: a click gives
// it, and a press from code takes it here. The field left runs its exit handler
// as for any other button, and the page switch never finds the focus inside a
// page, where Qt would hand it to the new page's first field and that field's
// enter handler would run unasked.
void TFParvelNovo::abrePagina(QWidget* pagina, QPushButton* botao) {
    botao->setFocus(Qt::OtherFocusReason);
    ui->PGD->setCurrentWidget(pagina);
    // Only the pressed navigation button gets the current marker and a bold font; the other four
    // get the other marker and a normal font.
    for (QPushButton* b : {ui->btnConfigRUV, ui->btnConfigTabDef, ui->btnConfigAnexos,
                           ui->btnAplicacao, ui->btnFirebird}) {
        const bool atual = b == botao;
        b->setIcon(atual ? marcaAtual : marcaOutra);
        QFont fonte = b->font();
        fonte.setBold(atual);
        b->setFont(fonte);
    }
}

void TFParvelNovo::caminhoServidorRUVEnter() {
    // Enter handlers only switch the notice page; the RUV and TABDEF database folders share the
    // local-folder notice.
    ui->pg->setCurrentWidget(ui->tbPastaLocal);
}
void TFParvelNovo::caminhoServidorDEFEnter() {
    ui->pg->setCurrentWidget(ui->tbPastaLocal);
}
void TFParvelNovo::caminhoExecutaveisDEFEnter() {
    ui->pg->setCurrentWidget(ui->tbPastaRede);
}
void TFParvelNovo::caminhoCidadesRUVEnter() {
    ui->pg->setCurrentWidget(ui->tbMultiEmpresa);
}
void TFParvelNovo::caminhoDllFIREEnter() {
    ui->pg->setCurrentWidget(ui->tbDLLCon);
}

void TFParvelNovo::caminhoServidorRUVExit() {
    // Each exit handler pairs a database folder field with its own system combo.
    adivinhaSistema(ui->caminhoServidorRUV, ui->comboSistOpeRUV);
}
void TFParvelNovo::caminhoServidorDEFExit() {
    adivinhaSistema(ui->caminhoServidorDEF, ui->comboSistOpeDEF);
}
void TFParvelNovo::caminhoServidorANXExit() {
    adivinhaSistema(ui->caminhoServidorANX, ui->comboSistOpeANX);
}

void TFParvelNovo::adivinhaSistema(const QLineEdit* caminho, QComboBox* sistema) {
    // With no guess from the folder text the combo keeps its item; a guess replaces it even when
    // the operator had chosen another.
    if (const auto indice = AlternateRules::systemFromFolder(caminho->text()))
        sistema->setCurrentIndex(*indice);
}

bool TFParvelNovo::FormKeyPress(int key) {
    if (key != Qt::Key_Escape)
        return false;
    // click() runs BitSairClick as a real click would, and true keeps Esc from reaching the
    // focused widget.
    ui->BitSair->click();
    return true;
}

// Enter and Down move on as Tab would, Up moves back. The key goes no further:
// handed on, Down would also change the item of the box just left.
bool TFParvelNovo::caminhoDllFIREKeyDown(QWidget* sender, int key) {
    // The navigation keys are taken over for every line edit of the window and for four named
    // controls; every other widget keeps its own handling of these keys.
    const bool controlado = qobject_cast<QLineEdit*>(sender) ||
                            (sender == ui->comboSistOpeRUV || sender == ui->comboConexaoRUV ||
                             sender == ui->checkMultiEmpresa || sender == ui->checkHabCadastrix);
    if (!controlado)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        return focusNextPrevChild(true);
    case Qt::Key_Up:
        return focusNextPrevChild(false);
    default:
        return false;
    }
}

void TFParvelNovo::BitSairClick() {
    // Ends through the dialog service rather than by closing this dialog.
    dialogs().terminate();
}

void TFParvelNovo::TestaIP(const QString& endereco, QLabel* status) {
    // An address AlternateRules does not consider pingable leaves the status as it was and opens
    // no window.
    if (!AlternateRules::isPingable(endereco))
        return;
    TFPing janela;
    // AlvoPing is set before the ping window runs, and the label is blanked and shown, so no old
    // result stays visible while the window waits.
    AlvoPing = endereco;
    status->clear();
    status->setVisible(true);
    // Only a result of 1 from the modal ping window counts as success; any other result paints
    // FALHOU... in red.
    const bool respondeu = dialogs().execModal(janela) == 1;
    if (respondeu)
        pintaStatus(status, corSucesso, QStringLiteral("SUCESSO!"));
    else
        pintaStatus(status, corFalha, QStringLiteral("FALHOU..."));
}

void TFParvelNovo::btnTestaIpRUVClick() {
    // Each test button pings its own address field and paints its own status label.
    TestaIP(ui->campoIpServRUV->text(), ui->labStatusRUV);
}
void TFParvelNovo::btnTestaIpDEFClick() {
    TestaIP(ui->campoIpServDEF->text(), ui->labStatusDEF);
}
void TFParvelNovo::btnTestaIpANXClick() {
    TestaIP(ui->campoIpServANX->text(), ui->labStatusANX);
}
void TFParvelNovo::btnTestaIPValidoAPLClick() {
    TestaIP(ui->campoIPValidoAPL->text(), ui->labStatusIPValidoAPL);
}
void TFParvelNovo::btnTestaIPServidorAPLClick() {
    TestaIP(ui->campoIPServidorAPL->text(), ui->labStatusIPServidorAPL);
}

void TFParvelNovo::checkHabCadastrixClick() {
    // Unchecking needs no check.
    if (!ui->checkHabCadastrix->isChecked())
        return;
    const QString aviso =
        PuxInstallation::missingInstallationWarning(ui->caminhoExecutaveisDEF->text());
    if (aviso.isEmpty())
        return;
    // The box is unchecked again when PuxInstallation returns a warning for the executables
    // folder; setChecked(false) emits no clicked signal, so this handler does not run a second
    // time.
    dialogs().warningDialog(aviso);
    ui->checkHabCadastrix->setChecked(false);
}

void TFParvelNovo::checkMultiEmpresaClick() {
    // The multi-company notice is shown on every click, checked or not.
    ui->pg->setCurrentWidget(ui->tbMultiEmpresa);
    MostraCidades();
    // Unchecking empties the cities path; checking with a blank path, as TiraEspacos sees it,
    // prefills it with the RUV database folder for the operator to complete.
    if (!ui->checkMultiEmpresa->isChecked())
        ui->caminhoCidadesRUV->clear();
    else if (TiraEspacos(ui->caminhoCidadesRUV->text()).isEmpty())
        ui->caminhoCidadesRUV->setText(ui->caminhoServidorRUV->text());
}

// The picker opens at the root of the system's drive ("C:\" on Windows); on Linux,
// where a drive letter means nothing, at "/". The folder shown afterwards keeps
// the system's separators ("/srv/dados/").
void TFParvelNovo::BitBtn4Click() {
    // Only .FDB files are offered, under the description for Firebird databases.
    const auto arquivo = dialogs().pickOpenFile(
        {{QStringLiteral("Banco de Dados Firebird"), QStringLiteral("*.FDB")}},
        QDir::toNativeSeparators(QDir::rootPath()));
    // A cancelled picker changes nothing.
    if (!arquivo)
        return;
    // Only the folder of the chosen file is kept, after Apara, as the attachments database folder.
    ui->caminhoServidorANX->setText(Apara(PastaDoArquivo(*arquivo)));
}
