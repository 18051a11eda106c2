#include "screens/main/UParvel.h"

#include "config/ConfigFiles.h"
#include "config/ExecutableFolder.h"
#include "config/IniDocument.h"
#include "config/ProfileFile.h"
#include "config/RuvIniNames.h"
#include "config/WriteError.h"
#include "funcoes/AppError.h"
#include "funcoes/Platform.h"
#include "funcoes/funcoes.h"
#include "probes/AddressPingCheck.h"
#include "probes/ConnectionTexts.h"
#include "probes/IntegrationProbe.h"
#include "probes/UConecta.h"
#include "rules/LocalRestart.h"
#include "rules/SaveChecks.h"
#include "rules/SaveTable.h"
#include "screens/alternate/UParvelNovo.h"
#include "ui/DialogService.h"
#include "ui/Pictures.h"
#include "ui_AvisoDllCon.h"
#include "ui_AvisoMultiEmpresa.h"
#include "ui_AvisoPastaLocal.h"
#include "ui_AvisoPastaRede.h"
#include "ui_UParvel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTabBar>

TFParvel* FParvel = nullptr;
bool Carregado = false;
bool MantemServico = false;

namespace {

const QString pastaRuvPadrao = QStringLiteral("C:\\Quorvane\\RUV7\\");
const QString pastaDllConPadrao =
    QStringLiteral("C:\\Arquivos de programas\\Firebird\\Firebird_Quorvane\\bin\\");
const QString pastaFirebird = QStringLiteral("C:\\Arquivos de programas\\Firebird\\");
// An old Firebird installation whose service the saves must not restart.
const QString pastaFirebird15 =
    QStringLiteral("C:\\Arquivos de programas\\Firebird\\Firebird_1_5\\");
const QString pastaFirebird10 =
    QStringLiteral("C:\\Arquivos de programas\\Firebird\\Firebird_1_0\\");

const QString estiloAbas = QStringLiteral(
    "QTabBar::tab { border: 1px solid #9aa9bf; border-top-left-radius: 6px; "
    "border-top-right-radius: 6px; padding: 4px 9px; margin-right: 2px; background: #dfe6f0; }"
    "QTabBar::tab:selected { font-weight: bold; background: #f6f8fb; "
    "border-bottom-color: #f6f8fb; }"
    "QTabBar::tab:!selected { margin-top: 3px; }");

// The screen's picture `nome` among the program's resources.
QString arquivoDaFigura(const char* nome) {
    return QStringLiteral(":/icones/%1.png").arg(QLatin1String(nome));
}

// A notice page's form, built into its empty page; its picture.
template <class Form> QLabel* constroiAviso(QWidget* pagina, QLabel* Form::*figura) {
    Form form;
    form.setupUi(pagina);
    return form.*figura;
}

bool vazio(const QLineEdit* campo) {
    return Vazio(campo->text());
}

} // namespace

TFParvel::TFParvel(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TFParvel>()) {
    ui->setupUi(this);
    showPictures();
    // On the tab bar alone: a style sheet on the tab widget restyles every field of
    // its pages too, which cost 4% of the instructions run before the window shows.
    ui->PGD->tabBar()->setStyleSheet(estiloAbas);
    setFixedSize(size());
    // The connection group keeps its size while the address panel is hidden.
    QSizePolicy panel = ui->PIP->sizePolicy();
    panel.setRetainSizeWhenHidden(true);
    ui->PIP->setSizePolicy(panel);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connectHandlers();
}

TFParvel::~TFParvel() = default;

// Set here rather than in the .ui: uic's code has QIcon and QPixmap read the
// files, which loads every picture plugin first (see Pictures).
void TFParvel::showPictures() {
    Pictures pictures;
    setWindowIcon(pictures.icon(arquivoDaFigura("banco")));
    const std::pair<QAbstractButton*, const char*> icons[] = {
        {ui->rLocal, "computador"},   {ui->rTCPIP, "rede"},
        {ui->rbWinBD, "janelas"},     {ui->rbLinuxBD, "terminal"},
        {ui->rbWinTABDEF, "janelas"}, {ui->rbLinuxTABDEF, "terminal"},
        {ui->BitBtn1, "pasta"},       {ui->BitBtn2, "pasta"},
        {ui->BitBtn3, "pasta"},       {ui->BitBtn6, "pasta"},
        {ui->BitBtn7, "pasta"},       {ui->BitBtn4, "arquivo"},
        {ui->btnSalvarANX, "testar"}, {ui->btnTestaIntegra, "conectar"},
        {ui->BitPadrao, "padrao"},    {ui->btnNovoModelo, "novo"},
        {ui->BitSalvar, "concluir"},  {ui->BitSair, "sair"},
    };
    for (const auto& [button, name] : icons)
        button->setIcon(pictures.icon(arquivoDaFigura(name)));
    ui->Image1->setPixmap(pictures.pixmap(arquivoDaFigura("biblioteca")));
}

// The notices of the folder fields are built the first time one shows: their
// labels, pictures and style sheets were 8% of the instructions run before the
// window first showed, for pages many sessions never open.
void TFParvel::mostraAviso(QWidget* pagina) {
    if (!pagina->layout()) {
        QLabel* figura = nullptr;
        if (pagina == ui->tbMultiEmpresa)
            figura = constroiAviso(pagina, &Ui::AvisoMultiEmpresa::Image2);
        else if (pagina == ui->tbDLLCon)
            figura = constroiAviso(pagina, &Ui::AvisoDllCon::Image3);
        else if (pagina == ui->tbPastaLocal)
            figura = constroiAviso(pagina, &Ui::AvisoPastaLocal::Image4);
        else if (pagina == ui->tbPastaRede)
            figura = constroiAviso(pagina, &Ui::AvisoPastaRede::Image5);
        if (figura)
            figura->setPixmap(Pictures().pixmap(arquivoDaFigura("aviso")));
    }
    ui->pg->setCurrentWidget(pagina);
}

void TFParvel::connectHandlers() {
    const auto whenSelected = [this](QRadioButton* radio, void (TFParvel::*handler)()) {
        connect(radio, &QRadioButton::toggled, this, [this, handler](bool selected) {
            if (selected)
                (this->*handler)();
        });
    };
    // Tab and the arrow navigation visit a radio pair through its selected radio.
    for (QRadioButton* radio :
         {ui->rLocal, ui->rTCPIP, ui->rbWinBD, ui->rbLinuxBD, ui->rbWinTABDEF, ui->rbLinuxTABDEF}) {
        radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        connect(radio, &QRadioButton::toggled, radio, [radio](bool selected) {
            radio->setFocusPolicy(selected ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }
    whenSelected(ui->rLocal, &TFParvel::rLocalClick);
    whenSelected(ui->rTCPIP, &TFParvel::rTCPIPClick);
    connect(ui->PGD, &QTabWidget::currentChanged, this, &TFParvel::PGDChange);
    // The multi-company option reacts to the operator only; the integration box
    // also to the program checking it.
    connect(ui->chRenome, &QCheckBox::clicked, this, &TFParvel::chRenomeClick);
    connect(ui->chkIntegra, &QCheckBox::toggled, this, &TFParvel::chkIntegraClick);

    const std::pair<QAbstractButton*, void (TFParvel::*)()> clicks[] = {
        {ui->BitSair, &TFParvel::BitSairClick},
        {ui->BitBtn1, &TFParvel::BitBtn1Click},
        {ui->BitBtn2, &TFParvel::BitBtn2Click},
        {ui->BitBtn3, &TFParvel::BitBtn3Click},
        {ui->BitBtn6, &TFParvel::BitBtn6Click},
        {ui->BitBtn7, &TFParvel::BitBtn7Click},
        {ui->BitPadrao, &TFParvel::BitPadraoClick},
        {ui->BitSalvar, &TFParvel::BitSalvarClick},
        {ui->btnSalvarANX, &TFParvel::btnSalvarANXClick},
        {ui->BitBtn4, &TFParvel::BitBtn4Click},
        {ui->btnTestaIntegra, &TFParvel::btnTestaIntegraClick},
        {ui->btnNovoModelo, &TFParvel::btnNovoModeloClick},
    };
    for (const auto& [button, handler] : clicks)
        connect(button, &QAbstractButton::clicked, this, handler);

    bindFocus(ui->edDllCon, &TFParvel::edDllConEnter, nullptr);
    bindFocus(ui->edPastaLocalBD, &TFParvel::edPastaLocalBDEnter, &TFParvel::edPastaLocalBDExit);
    bindFocus(ui->edPastaLocalTABDEF, &TFParvel::edPastaLocalTABDEFEnter,
              &TFParvel::edPastaLocalTABDEFExit);
    bindFocus(ui->edPastaRede, &TFParvel::edPastaRedeEnter, nullptr);
    bindFocus(ui->edPastaCidades, &TFParvel::edPastaCidadesEnter, nullptr);
    bindFocus(ui->edtCaminhoANX, nullptr, &TFParvel::edtCaminhoANXExit);
    bindFocus(ui->edIPBanco, nullptr, &TFParvel::edIPBancoExit);
    bindFocus(ui->edIPTABDEF, nullptr, &TFParvel::edIPTABDEFExit);
    bindFocus(ui->edIPNtier, nullptr, &TFParvel::edIPNtierExit);
    bindFocus(ui->edIPNET, nullptr, &TFParvel::edIPNETExit);

    m_keyNavigated = {ui->rLocal,         ui->rTCPIP,
                      ui->edIPBanco,      ui->edIPTABDEF,
                      ui->edIPNtier,      ui->edDllCon,
                      ui->edPorta,        ui->edPastaLocalBD,
                      ui->edPastaCidades, ui->edPastaLocalTABDEF,
                      ui->edPastaRede,    ui->edtCaminhoANX,
                      ui->edHTTP,         ui->edNTier,
                      ui->edIPNET,        ui->edtCaminhoInteg,
                      ui->chPux,          ui->chRenome,
                      ui->rbWinBD,        ui->rbLinuxBD,
                      ui->rbWinTABDEF,    ui->rbLinuxTABDEF};

    // The screen sees every key and every focus change before its fields do.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TFParvel::bindFocus(QWidget* field, void (TFParvel::*enter)(), void (TFParvel::*exit)()) {
    m_focusHandlers.insert(field, FocusHandlers{enter, exit});
}

void TFParvel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!std::exchange(m_shown, true))
        FormShow();
}

bool TFParvel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPreview(watched, *static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        focusEvent(static_cast<QWidget*>(watched), *static_cast<QFocusEvent*>(event));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TFParvel::keyPreview(QObject* watched, const QKeyEvent& key) {
    if (!key.text().isEmpty()) {
        QChar typed = key.text().front();
        FormKeyPress(typed);
        if (typed.isNull())
            return true;
    }
    return m_keyNavigated.contains(watched) && edDllConKeyDown(key.key());
}

// Focus that leaves for a box, a picker or another program and comes back to the
// same field is no visit: the field's handlers run only when the operator (or a
// handler) really moves from one field to another.
void TFParvel::focusEvent(QWidget* widget, const QFocusEvent& focus) {
    if (focus.gotFocus())
        moveFocusTo(widget);
    else if (focus.reason() != Qt::ActiveWindowFocusReason &&
             focus.reason() != Qt::PopupFocusReason)
        moveFocusTo(nullptr);
}

void TFParvel::moveFocusTo(QWidget* widget) {
    if (widget == m_focused)
        return;
    const FocusHandlers left = m_focusHandlers.value(std::exchange(m_focused, widget));
    if (left.exit)
        (this->*left.exit)();
    const FocusHandlers entered = m_focusHandlers.value(widget);
    if (entered.enter)
        (this->*entered.enter)();
}

void TFParvel::MostraCidades() {
    const bool multiEmpresa = ui->chRenome->isChecked();
    ui->Label22->setVisible(multiEmpresa);
    ui->edPastaCidades->setVisible(multiEmpresa);
    ui->BitBtn7->setVisible(multiEmpresa);
}

void TFParvel::selectConnectionType() {
    (ui->edIPBanco->text().isEmpty() ? ui->rLocal : ui->rTCPIP)->setChecked(true);
}

void TFParvel::FormShow() {
    Carregado = false;
    ui->PGD->setCurrentWidget(ui->tbDirBco);
    ui->LabelTitulo->setText(QStringLiteral("Configurações da Base de Dados do RUV - vrs.: ") +
                             VersaoExe());
    // An unreadable file opens the screen on the defaults, as a missing one does.
    IniDocument ini;
    WriteError why;
    ProfileFile(ConfigFiles::ruvIni()).readDocument(ini, why);
    mostra(MainFields::fromIni(ini, ProfileFile::fileExists(ConfigFiles::ruvDat())));
    for (QLabel* status : {ui->LSTS, ui->LSTS1, ui->LSTS2, ui->LSTS3})
        status->clear();
    ui->Memo5->clear();
    Carregado = true;
    mostraAviso(ui->tb00);
    ui->btnNovoModelo->setVisible(ProfileFile::fileExists(ConfigFiles::suporteMarker()) ||
                                  ProfileFile::fileExists(ConfigFiles::marlivioMarker()));
}

// The choices first: their handlers clear and enable fields, which then get the
// values the opening leaves in them.
void TFParvel::mostra(const MainFields& f) {
    (f.local ? ui->rLocal : ui->rTCPIP)->setChecked(true);
    mostraSistemas(f);
    ui->chkLocal->setChecked(f.dsLocal);
    ui->chPux->setChecked(f.pux);
    ui->chRenome->setChecked(f.multiEmpresa);
    ui->chkIntegra->setChecked(f.integra);
    const std::pair<QLineEdit*, const QString&> textos[] = {{ui->edIPBanco, f.servidor},
                                                            {ui->edIPTABDEF, f.servidorTabdef},
                                                            {ui->edIPNtier, f.ipNtier},
                                                            {ui->edDllCon, f.pastaDll},
                                                            {ui->edPorta, f.porta},
                                                            {ui->edPastaLocalBD, f.pastaBanco},
                                                            {ui->edPastaCidades, f.pastaCidades},
                                                            {ui->edPastaLocalTABDEF, f.pastaTabdef},
                                                            {ui->edPastaRede, f.pastaRede},
                                                            {ui->edtCaminhoANX, f.pastaAnexo},
                                                            {ui->edIPNET, f.ipNet},
                                                            {ui->edNTier, f.portaNtier},
                                                            {ui->edHTTP, f.portaHttp},
                                                            {ui->edtCaminhoInteg, f.caminhoInteg}};
    for (const auto& [campo, texto] : textos)
        campo->setText(texto);
    MostraCidades();
}

void TFParvel::FormKeyPress(QChar& key) {
    if (key.unicode() != 27)
        return;
    key = QChar();
    BitSairClick();
}

void TFParvel::BitSairClick() {
    dialogs().terminate();
}

void TFParvel::rLocalClick() {
    ui->PIP->setVisible(ui->rTCPIP->isChecked());
    if (!ui->rLocal->isChecked())
        return;
    ui->edIPBanco->clear();
    ui->edIPTABDEF->clear();
    ui->edIPNtier->clear();
}

void TFParvel::rTCPIPClick() {
    ui->PIP->setVisible(ui->rTCPIP->isChecked());
}

// The server address field shows the server of the database whose page is open.
void TFParvel::PGDChange() {
    const QWidget* page = ui->PGD->currentWidget();
    if (page != ui->tbDirBco && page != ui->tbAnexos)
        return;
    const ProfileFile ini(ConfigFiles::ruvIni());
    ui->edIPBanco->setText(
        ini.readString(page == ui->tbDirBco ? RuvIniNames::secaoRuv : RuvIniNames::secaoAnexo,
                       QStringLiteral("Servidor"), QString()));
    selectConnectionType();
}

void TFParvel::edDllConEnter() {
    mostraAviso(ui->tbDLLCon);
}

void TFParvel::edPastaLocalBDEnter() {
    mostraAviso(ui->tbPastaLocal);
}

void TFParvel::edPastaLocalBDExit() {
    MainFields f = campos();
    f.leaveDatabaseFolder();
    mostraSistemas(f);
    if (f.pastaCidades != ui->edPastaCidades->text())
        ui->edPastaCidades->setText(f.pastaCidades);
}

void TFParvel::edPastaLocalTABDEFEnter() {
    mostraAviso(ui->tbPastaLocal);
}

void TFParvel::edPastaLocalTABDEFExit() {
    MainFields f = campos();
    f.leaveTabdefFolder();
    mostraSistemas(f);
}

void TFParvel::edPastaRedeEnter() {
    mostraAviso(ui->tbPastaRede);
}

void TFParvel::edPastaCidadesEnter() {
    mostraAviso(ui->tbMultiEmpresa);
}

// The attachments folder is taken as typed; the attachments save checks it.
void TFParvel::edtCaminhoANXExit() {}

bool TFParvel::edDllConKeyDown(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return true;
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return true;
    default:
        return false;
    }
}

bool TFParvel::pickFolderInto(QLineEdit* field, DialogService::FolderRoot base,
                              const QString& selection) {
    RzSelectFolderDialog1.baseFolder = base;
    if (!selection.isNull())
        RzSelectFolderDialog1.selectedPathName = selection;
    const auto chosen = RzSelectFolderDialog1.execute();
    if (chosen)
        field->setText(SelectFolderDialog::asFolderText(*chosen));
    return chosen.has_value();
}

// Over the network the picker starts where it was left; on this machine, at the
// program's own folder.
bool TFParvel::pickShareInto(QLineEdit* field) {
    const bool local = ui->rLocal->isChecked();
    const bool picked =
        pickFolderInto(field, local ? RS2 : RS3, local ? ExecutableFolder::path() : QString());
    field->setFocus(Qt::OtherFocusReason);
    return picked;
}

void TFParvel::BitBtn1Click() {
    pickFolderInto(ui->edPastaLocalBD, RS2, ExecutableFolder::path());
}

void TFParvel::BitBtn6Click() {
    pickFolderInto(ui->edPastaLocalTABDEF, RS2, ExecutableFolder::path());
}

void TFParvel::BitBtn3Click() {
    pickShareInto(ui->edPastaRede);
}

// The save checks the cities folder, and the RUV programs read it, with the
// database server's separator. Windows takes "/" as well, so a folder picked
// there for a Linux server is written as that server spells it.
void TFParvel::BitBtn7Click() {
    if (pickShareInto(ui->edPastaCidades) && ui->rbLinuxBD->isChecked())
        ui->edPastaCidades->setText(QDir::fromNativeSeparators(ui->edPastaCidades->text()));
}

// A workstation that reaches a remote server uses the client library installed
// beside the program; the Firebird service is only touched on a server.
void TFParvel::BitBtn2Click() {
    if (ui->rTCPIP->isChecked() && !Apara(ui->edIPBanco->text()).isEmpty()) {
        MantemServico = false;
        ui->edDllCon->setText(ExecutableFolder::path());
        return;
    }
    MantemServico = true;
    pickFolderInto(ui->edDllCon, RS2,
                   EstaEmBranco(ui->edDllCon->text()) ? pastaFirebird : ui->edDllCon->text());
    if (!Apara(ui->edDllCon->text()).isEmpty() && !QDir(pastaFirebird15).exists() &&
        !QDir(pastaFirebird10).exists())
        MantemServico = false;
}

void TFParvel::BitPadraoClick() {
    mostraAviso(ui->tbMultiEmpresa);
    ui->PGD->setCurrentWidget(ui->tbDirBco);
    ui->chPux->setChecked(false);
    ui->chRenome->setChecked(false);
    ui->rLocal->setChecked(true);
    for (QLineEdit* endereco : {ui->edIPBanco, ui->edIPTABDEF, ui->edIPNtier, ui->edIPNET})
        endereco->clear();
    ui->rbWinBD->setChecked(true);
    ui->rbWinTABDEF->setChecked(true);
    ui->edDllCon->setText(pastaDllConPadrao);
    ui->edPorta->setText(RuvIniNames::portaFirebirdPadrao);
    ui->edNTier->setText(RuvIniNames::portaNTierPadrao);
    ui->edHTTP->setText(RuvIniNames::portaHttpPadrao);
    for (QLineEdit* pasta :
         {ui->edPastaLocalBD, ui->edPastaLocalTABDEF, ui->edPastaRede, ui->edtCaminhoANX})
        pasta->setText(pastaRuvPadrao);
    ui->edPastaCidades->clear();
    ui->chkLocal->setChecked(false);
    MostraCidades();
    if (ui->BitSalvar->isEnabled())
        ui->BitSalvar->setFocus(Qt::OtherFocusReason);
}

void TFParvel::chRenomeClick() {
    mostraAviso(ui->tbMultiEmpresa);
    MostraCidades();
}

void TFParvel::chkIntegraClick() {
    const bool integra = ui->chkIntegra->isChecked();
    if (!integra)
        ui->edtCaminhoInteg->clear();
    ui->edtCaminhoInteg->setEnabled(integra);
}

// Every check runs, so the operator sees all that is missing at once; the focus
// ends on the last field found wanting.
bool TFParvel::VerPrioridade() {
    ui->PGD->setCurrentWidget(ui->tbDirBco);
    const QList<SaveChecks::Falha> falhas = SaveChecks::prioridade(
        configuracao(), ui->rTCPIP->isChecked(), SaveChecks::pingFalhou(ui->LSTS3->text()));
    for (const SaveChecks::Falha& falha : falhas)
        recusa(falha);
    return falhas.isEmpty();
}

// Checked before anything is stopped or written: a text that is no port would
// reach the server's "firebird.conf" once its service is down.
bool TFParvel::verificaPorta() {
    const auto recusada = SaveChecks::porta(ui->edPorta->text());
    if (recusada)
        recusa({SaveChecks::Campo::Porta, *recusada, SaveChecks::Caixa::Aviso});
    return !recusada;
}

// A failed check's box on its page; the focus then goes to its field. The
// cities folder's page is shown after the focus, whose enter handler shows
// another.
void TFParvel::recusa(const SaveChecks::Falha& falha) {
    using Campo = SaveChecks::Campo;
    struct Lugar {
        QWidget* pagina;
        QWidget* campo;
    };
    const QHash<Campo, Lugar> lugares = {
        {Campo::IpBanco, {nullptr, ui->edIPBanco}},
        {Campo::IpTabdef, {nullptr, ui->edIPTABDEF}},
        {Campo::Ping, {ui->tbMobi, ui->edIPNET}},
        {Campo::PastaBancoVazia, {ui->tbDirBco, ui->edPastaLocalBD}},
        {Campo::PastaTabdefVazia, {ui->tbDEF, ui->edPastaLocalTABDEF}},
        {Campo::PastaRedeVazia, {ui->tbDEF, ui->edPastaRede}},
        {Campo::PastaBanco, {nullptr, ui->edPastaLocalBD}},
        {Campo::PastaTabdef, {ui->tbDEF, ui->edPastaLocalTABDEF}},
        {Campo::PastaRede, {ui->tbDEF, ui->edPastaRede}},
        {Campo::Dll, {nullptr, ui->edDllCon}},
        {Campo::Porta, {nullptr, ui->edPorta}},
        {Campo::Cidades, {nullptr, ui->edPastaCidades}},
    };
    const Lugar lugar = lugares.value(falha.campo);
    if (lugar.pagina)
        ui->PGD->setCurrentWidget(lugar.pagina);
    SaveChecks::mostraCaixa(falha);
    if (lugar.campo)
        lugar.campo->setFocus(Qt::OtherFocusReason);
    if (falha.campo == Campo::Cidades)
        mostraAviso(ui->tbPastaRede);
}

void TFParvel::completaCidades(const QString& pasta) {
    ui->edPastaCidades->setText(pasta);
}

void TFParvel::mostraRegistro() {
    mostraAviso(ui->tbConexao);
}

void TFParvel::registra(const QString& linha) {
    ui->Memo5->appendPlainText(linha);
}

bool TFParvel::testa(const SaveSettings& settings) {
    return testaConexao(settings, false);
}

// Shows the tester over the settings on the screen; its lines go into the
// message log.
bool TFParvel::testaConexao(const SaveSettings& s, bool anexo) {
    TFConecta janela(*ui->Memo5, this);
    FConecta = &janela;
    janela.FazAnexo = anexo;
    ConEnderecoBanco = s.servidor;
    ConSistemaBanco = s.sistemaBanco;
    if (!anexo) {
        ConEnderecoTabdef = s.servidorTabdef;
        ConSistemaTabdef = s.sistemaTabdef;
        ConPastaTabdef = s.pastaTabdef;
        ConPastaRede = s.pastaRede;
    }
    ConPastaBanco = anexo ? s.pastaAnexo : s.pastaBanco;
    ConArquivoDll = QStringLiteral("fbclient.dll");
    ConPastaDll = s.pastaDll;
    ConPorta = s.porta;
    const bool conectou = dialogs().execModal(janela) == 1;
    FConecta = nullptr;
    return conectou;
}

void TFParvel::mostraSistemas(const MainFields& f) {
    (f.windowsBanco ? ui->rbWinBD : ui->rbLinuxBD)->setChecked(true);
    (f.windowsTabdef ? ui->rbWinTABDEF : ui->rbLinuxTABDEF)->setChecked(true);
}

MainFields TFParvel::campos() const {
    MainFields f;
    f.servidor = ui->edIPBanco->text();
    f.servidorTabdef = ui->edIPTABDEF->text();
    f.ipNtier = ui->edIPNtier->text();
    f.pastaDll = ui->edDllCon->text();
    f.porta = ui->edPorta->text();
    f.pastaBanco = ui->edPastaLocalBD->text();
    f.pastaCidades = ui->edPastaCidades->text();
    f.pastaTabdef = ui->edPastaLocalTABDEF->text();
    f.pastaRede = ui->edPastaRede->text();
    f.pastaAnexo = ui->edtCaminhoANX->text();
    f.ipNet = ui->edIPNET->text();
    f.portaNtier = ui->edNTier->text();
    f.portaHttp = ui->edHTTP->text();
    f.caminhoInteg = ui->edtCaminhoInteg->text();
    f.local = ui->rLocal->isChecked();
    f.windowsBanco = ui->rbWinBD->isChecked();
    f.windowsTabdef = ui->rbWinTABDEF->isChecked();
    f.dsLocal = ui->chkLocal->isChecked();
    f.pux = ui->chPux->isChecked();
    f.multiEmpresa = ui->chRenome->isChecked();
    f.integra = ui->chkIntegra->isChecked();
    return f;
}

SaveSettings TFParvel::configuracao() const {
    return campos().settings();
}

// The first page's switch reloads the server address from the file before the
// fields are read, as the pre-save check always has.
void TFParvel::BitSalvarClick() {
    ui->PGD->setCurrentWidget(ui->tbDirBco);
    MainSave::Pedido pedido = campos().saveRequest(ConfigFiles::ruvIni(), ConfigFiles::ruvDat());
    pedido.mantemServico = MantemServico;
    pedido.pingFalhou = SaveChecks::pingFalhou(ui->LSTS3->text());
    const MainSave::Resultado resultado = MainSave::run(pedido, *this);
    if (resultado.fim == MainSave::Fim::GravacaoRecusada)
        dialogs().errorBox(resultado.motivo);
    else if (resultado.fim == MainSave::Fim::Gravada)
        ui->BitSalvar->setEnabled(false);
}

// Stops at the first failing check. The folder of the attachments database is
// looked at only when the database is on this machine.
bool TFParvel::VerPrioridadeANX() {
    ui->PGD->setCurrentWidget(ui->tbAnexos);
    const bool tcpip = ui->rTCPIP->isChecked();
    const QString pastaAnexo = ui->edtCaminhoANX->text();
    const auto falha = [this](QWidget* pagina, void (DialogService::*caixa)(const QString&),
                              const QString& texto, QWidget* campo) {
        if (pagina)
            ui->PGD->setCurrentWidget(pagina);
        (dialogs().*caixa)(texto);
        if (campo)
            campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (tcpip && vazio(ui->edIPBanco))
        return falha(nullptr, &DialogService::warningBox, SaveChecks::textoIpObrigatorio,
                     ui->edIPBanco);
    if (SaveChecks::pingFalhou(ui->LSTS3->text()))
        return falha(ui->tbMobi, &DialogService::warningBox, SaveChecks::textoPingFalhou,
                     ui->edIPNET);
    if (vazio(ui->edtCaminhoANX))
        return falha(ui->tbAnexos, &DialogService::warningBox,
                     QStringLiteral("Informe a Pasta Local do Banco de Dados de Anexos!"),
                     ui->edtCaminhoANX);
    if (!tcpip && vazio(ui->edIPBanco) && ui->rbWinBD->isChecked() && !PastaExiste(pastaAnexo))
        return falha(ui->tbAnexos, &DialogService::informationBox,
                     QStringLiteral("Diretório Local do Banco de Dados de Anexos Inválido."),
                     ui->edtCaminhoANX);
    if (!tcpip && !ProfileFile::fileExists(pastaAnexo + QStringLiteral("RUVARQUIVOS.FDB")))
        return falha(ui->tbAnexos, &DialogService::warningDialog,
                     QStringLiteral("Atenção !!!\rA Pasta informada não contem um banco de dados "
                                    "de Anexos."),
                     nullptr);
    if (vazio(ui->edDllCon))
        return falha(nullptr, &DialogService::informationBox, SaveChecks::textoDllNaoInformada,
                     nullptr);
    return true;
}

void TFParvel::btnSalvarANXClick() {
    ui->Memo5->clear();
    if (!VerPrioridadeANX())
        return;
    if (const auto ausente =
            vazio(ui->edDllCon) ? std::nullopt : SaveChecks::dllAusente(ui->edDllCon->text())) {
        dialogs().informationBox(*ausente);
        ui->PGD->setCurrentWidget(ui->tbDirBco);
        ui->edDllCon->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!verificaPorta())
        return;
    std::optional<LocalRestart> reinicio;
    if (ui->rLocal->isChecked()) {
        mostraRegistro();
        reinicio.emplace(ui->edDllCon->text(), ui->edPorta->text(), MantemServico,
                         [this](const QString& linha) { registra(linha); });
        if (!reinicio->begin())
            return;
    }
    ui->edtCaminhoANX->setFocus(Qt::OtherFocusReason);
    mostraRegistro();
    const SaveSettings settings = configuracao();
    const bool conectou = testaConexao(settings, true);
    registra(QString());
    registra(ConnectionTexts::linhaResultado(conectou));
    if (!conectou) {
        if (reinicio)
            reinicio->undo();
        return;
    }
    try {
        SaveTable::write(ConfigFiles::ruvIni(), SaveTable::anexos(settings, SaveTable::File::Ini));
    } catch (const AppError&) {
        if (reinicio)
            reinicio->undo();
        throw;
    }
    if (reinicio)
        reinicio->keep();
    // The copy follows the option here but is never deleted: that is the main
    // save's decision.
    if (ui->chRenome->isChecked())
        SaveTable::write(ConfigFiles::ruvDat(), SaveTable::anexos(settings, SaveTable::File::Dat));
}

// The picker opens at the root of the system's drive ("C:\\" on Windows); a
// drive letter means nothing elsewhere, where the file-system root takes its place.
void TFParvel::BitBtn4Click() {
    const auto escolhido = dialogs().pickOpenFile(
        {{QStringLiteral("Banco de Dados Firebird"), QStringLiteral("*.FDB")}},
        QDir::toNativeSeparators(QDir::rootPath()));
    if (!escolhido)
        return;
    ui->edtCaminhoANX->clear();
    if (Apara(*escolhido).isEmpty())
        return;
    // The folder is kept with its delimiter; the file's own name is dropped.
    ui->edtCaminhoANX->setText(Apara(PastaDoArquivo(*escolhido)));
}

// The database servers are proved by the saves' connection test, not by a ping.
void TFParvel::edIPBancoExit() {}

void TFParvel::edIPTABDEFExit() {}

void TFParvel::edIPNtierExit() {}

void TFParvel::edIPNETExit() {
    if (Carregado)
        AddressPingCheck::run(ui->edIPNET->text(), *ui->LSTS3);
}

void TFParvel::btnTestaIntegraClick() {
    IntegrationProbe().check(ui->edtCaminhoInteg->text());
}

void TFParvel::btnNovoModeloClick() {
    TFParvelNovo janela;
    dialogs().execModal(janela);
}
