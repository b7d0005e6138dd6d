/*
 * Builds a runnable demo home for the consumer module. It holds a parameter file, a client list,
 * an SQLite database with the schema and embedded demo data, a configuration file and operator
 * scripts, plus two further tills in the "digital" and "fidelidade" subdirectories. Those tills
 * share the main home's database and client list. createDemoHome writes the pieces in a fixed
 * order: the extra tills copy the client list, update or query the database, and write into the
 * scripts directory, so all three must exist before them. Rerunning over an existing home replaces
 * its files.
 */
#include "host/DemoHome.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/EmbeddedFile.h"
#include "db/StatementText.h"
#include "db/datapacket/DataPacket.h"
#include "db/sqlite/SqliteConnection.h"
#include "form/TerminalParameters.h"
#include "platform/crypto/Crypto.h"

namespace consumidor::host {

using core::EmbeddedFile;

// The embedded scripts of this folder (generated).
const std::vector<EmbeddedFile>& demoFiles();

namespace {

namespace fs = std::filesystem;
using core::Value;

// The demo terminal: branch 0001, till 001, store 01; typed and keyboard-wedge badges; the
// customer display recorded to a file; registration of unknown codes allowed.
form::TerminalParameters demoParameters(const fs::path& home) {
    // The fingerprint and loyalty tills start from these values and change only a few. The loyalty
    // till passes its own directory as home, so its DSDIRCAD differs too.
    form::TerminalParameters p;
    p.IDESQUEMA = "400";
    // Always ends in "/", even though the path is absolute and normalized.
    p.DSDIRCAD = home.string() + "/";
    p.IDTIPOPROX = "0";
    p.IDCRIPTOCONS = "0";
    p.IDPERDIGCONS = "N";
    p.IDIMPMERCBOCA = "S";
    p.CDFILIAL = "0001";
    p.CDCAIXA = "001";
    p.CDLOJA = "01";
    p.CDOPERADORLOGIN = "1";
    p.IDPERCADCONSFCXA = "S";
    p.IDEXIBTNIMPCTFS = "N";
    p.IDEXIBTNLISPRFS = "N";
    p.DISPLAYOK = true;
    p.IDEXCONSATFIL = "N";
    p.IDEXCONSATGER = "N";
    p.IDCONSCAMPFIDEL = "N";
    p.IDPERVENCONINAT = "N";
    p.IDCONFBIO = "N";
    p.IDPEREDTCONSFCXA = "N";
    p.IDTPTELAVE = "1";
    p.IDUTICONSONLINE = "N";
    p.IDHABCPFPINPAD = "N";
    p.IDINFOCPFPINPAD = "N";
    p.IDUTILTEF = "N";
    p.NRINSJURFILI = "11222333000181";
    p.IDSENCONSCENTRAL = "N";
    return p;
}

void writeParameterFile(const fs::path& home) {
    db::saveDataPacket(form::toParameterFile(demoParameters(home)),
                       home / form::kParameterFileName);
}

void writeClientList(const fs::path& home) {
    // Seven text columns with their widths. Each row below must list its values in this column
    // order.
    core::DataSet clients({{.name = "CDCLIENTE", .size = 21},
                           {.name = "CDEXCLIENTE", .size = 21},
                           {.name = "IDUTCRIPTCRACHA", .size = 1},
                           {.name = "NMRAZSOCCLIE", .size = 50},
                           {.name = "NMFANTCLIE", .size = 50},
                           {.name = "NRINSJURCLIE", .size = 14},
                           {.name = "IDTPIJURCLIE", .size = 1}});
    const std::vector<std::vector<Value>> rows = {
        {std::string("000001"), std::string("MET"), std::string("N"),
         std::string("Metalúrgica Exemplo Ltda."), std::string("Metalúrgica Exemplo"),
         std::string("11222333000181"), std::string("J")},
        {std::string("000002"), std::string("HOSP"), std::string("N"),
         std::string("Hospital Modelo S.A."), std::string("Hospital Modelo"),
         std::string("45997418000153"), std::string("J")},
    };
    // appendRow may refuse a row that does not fit the fields, with DataError, so a row that fits
    // is needed here.
    for (const auto& r : rows) {
        clients.appendRow(r);
    }
    db::saveDataPacket(clients, home / kClientListFile);
}

// The demo secret of consumidor.conf; real tills set their own.
constexpr const char* kDemoSecret = "demo-secret-change-me";

void writeDatabase(const fs::path& home) {
    // Only this file and its -wal and -shm companions are removed before recreating, so each run
    // starts from an empty database.
    const fs::path file = home / "consumidor.db";
    fs::remove(file);
    fs::remove(fs::path(file.string() + "-wal"));
    fs::remove(fs::path(file.string() + "-shm"));
    db::SqliteConnection connection(file.string(),
                                    db::SqliteConnection::OpenMode::CreateWhenMissing);
    // The schema goes first; the embedded demo scripts then run in the order demoFiles lists them.
    connection.executeScript(std::string(db::schemaScript(db::Dialect::SQLite)));
    for (const EmbeddedFile& f : demoFiles()) {
        connection.executeScript(std::string(f.text));
    }
    // Elisa Prado's type asks for a password at sale: 1234, kept scrambled as the module
    // keeps every password.
    connection.execute("UPDATE CONSUMIDOR SET CDSENHACONS = :P WHERE CDIDCONSUMID = '888'",
                       {{"P", platform::crypto::AesScrambler(kDemoSecret).scramble("1234")}});
}

// Opened in binary mode and truncated, so the text is written byte for byte over any earlier file.
// A file that cannot be opened also fails the flush, so it throws too.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// The scrambled password in the database uses kDemoSecret. Naming the same secret here lets a till
// using this configuration read it back.
void writeConfiguration(const fs::path& home) {
    writeText(home / "consumidor.conf",
              "# Settings of the consumer module at this till; environment variables of the\n"
              "# same names override them.\n"
              "CONSUMIDOR_DB=sqlite:" +
                  (home / "consumidor.db").string() + "\n" +
                  "CONSUMIDOR_DISPLAY=file:" + (home / "display.log").string() + "\n" +
                  "CONSUMIDOR_SECRET=" + kDemoSecret + "\n");
}

// Some scripts use values the demo data writes: senha.txt keys consumer 888 with 1234, the
// password writeDatabase scrambles. cliente.txt types 45997418000153, the registration number of
// Hospital Modelo in the client list.
void writeScripts(const fs::path& home) {
    fs::create_directories(home / "scripts");
    writeText(home / "scripts" / "cancelar.txt",
              "# The operator looks at the form and leaves it.\n"
              "+500 click sbtcancelar\n");
    writeText(home / "scripts" / "digitar.txt",
              "# The operator types Ana Souza's badge on the keyboard and confirms.\n"
              "+800 type 1234 every 120\n"
              "+150 key Enter\n");
    writeText(home / "scripts" / "teclado.txt",
              "# The operator keys Bruno Lima's badge on the on-screen keypad.\n"
              "+600 click sbt5\n+300 click sbt6\n+300 click sbt7\n+300 click sbt8\n"
              "+400 click sbtEnter\n");
    writeText(home / "scripts" / "pesquisar.txt",
              "# The operator opens the consumer list and picks Diego Rocha of Hospital Modelo.\n"
              "+700 click tcbPesquisa\n"
              "answer pick CDIDCONSUMID=777\n");
    writeText(home / "scripts" / "senha.txt",
              "# Elisa Prado's badge; her type asks for her password (1234) on the keypad.\n"
              "+600 type 888 every 100\n+100 key Enter\n"
              "answer text 1234\n");
    writeText(home / "scripts" / "cliente.txt",
              "# The operator chooses the client first, then types the consumer's badge.\n"
              "+500 click tcbCorrigeConsumidor\n"
              "+300 type 45997418000153 every 80\n+100 key Enter\n"
              "+500 type 777 every 100\n+100 key Enter\n");
    // The device scripts of scripts/demo-devices.sh, which sets up the device first.
    writeText(home / "scripts" / "cracha-porta.txt",
              "# A badge on the reader of the port: the reader loop waits for it, letting the\n"
              "# form's events run between reads; the cancel comes only if no badge was read.\n"
              "@5000 click sbtcancelar\n");
    writeText(home / "scripts" / "cpf-pinpad.txt",
              "# The consumer keys the CPF on the PIN pad: a click on \"CPF no PinPad\", the\n"
              "# funds-transfer client's simulator answers with the CPF of its control file.\n"
              "click btnCPFPinPad\n+500 click sbtcancelar\n");
    writeText(home / "scripts" / "cartao.txt",
              "# A contactless card on the PC/SC reader: its events are waited for in real time.\n"
              "devices 10000\nclick sbtcancelar\n");
}

// The fingerprint terminal ----------------------------------------------------------------
// Till 002 of the same branch, in home/digital, reads fingers on an IdBio reader: the
// reader simulator beside pos-host, driven by home/digital/leitor.txt (a script's "finger"
// items write there). Ana Souza and Bruno Lima have templates.

void writeFingerprintTerminal(const fs::path& home) {
    // The till directory is made before anything is written into it. The scripts directory comes
    // from writeScripts, which createDemoHome runs earlier.
    const fs::path till = home / "digital";
    fs::create_directories(till);
    // Built from the main home, so this till's DSDIRCAD is the main home's directory, not its own.
    form::TerminalParameters p = demoParameters(home);
    p.IDTIPOPROX = "8";
    p.IDCONFBIO = "S";
    p.CDCAIXA = "002";
    db::saveDataPacket(form::toParameterFile(p), till / form::kParameterFileName);
    // Overwrites an earlier copy, so rerunning keeps the till's client list the same as the main
    // one.
    fs::copy_file(home / kClientListFile, till / kClientListFile,
                  fs::copy_options::overwrite_existing);
    // Reading /proc/self/exe is specific to Linux. It finds the running program's file, so the
    // simulator library is expected in the same directory as that program.
    const fs::path simulator = fs::read_symlink("/proc/self/exe").parent_path() / "libcidbiosim.so";
    writeText(till / "consumidor.conf",
              "# The fingerprint till: the reader simulator stands in for the vendor's library.\n"
              "CONSUMIDOR_DB=sqlite:" +
                  (home / "consumidor.db").string() + "\n" + "CONSUMIDOR_DISPLAY=file:" +
                  (till / "display.log").string() + "\n" + "CONSUMIDOR_SECRET=" + kDemoSecret +
                  "\n" + "CONSUMIDOR_IDBIO_LIB=" + simulator.string() + "\n" +
                  "CIDBIO_SIM_CONTROL=" + (till / "leitor.txt").string() + "\n");
    // Any reader control file and its templates from an earlier run are removed, so the simulator
    // starts with no pending reading.
    fs::remove(till / "leitor.txt");
    fs::remove(till / "leitor.txt.templates");
    writeText(home / "scripts" / "digital.txt",
              "# At the fingerprint till (--home DIR/digital) Bruno Lima puts his finger on the\n"
              "# reader; his template id 5678 finds consumer 0000005678.\n"
              "@1500 finger 5678\n");
    // A second connection opens the database writeDatabase already filled. Each listed consumer
    // gets 'DEMO-TPL-' plus its code, for example 'DEMO-TPL-1234'.
    db::SqliteConnection((home / "consumidor.db").string())
        .executeScript(
            "UPDATE CONSUMIDOR SET DIGICONSUMIDOR = 'DEMO-TPL-' || CDIDCONSUMID"
            " WHERE CDIDCONSUMID IN ('1234', '0000005678');");
}

// The loyalty terminal -------------------------------------------------------------------
// Till 001 of branch 0002, in home/fidelidade: the branch runs a loyalty campaign, so each
// consumer's card is checked and the benefits shown, and cards are registered on the spot.
// Its own data directory keeps the registrations apart from the main till's.

void writeLoyaltyTerminal(const fs::path& home) {
    const fs::path till = home / "fidelidade";
    fs::create_directories(till);
    // Built from the till's own directory, unlike the fingerprint till, so DSDIRCAD points at
    // home/fidelidade while the configuration's database stays the main one.
    form::TerminalParameters p = demoParameters(till);
    p.CDFILIAL = "0002";
    p.IDCONSCAMPFIDEL = "S";
    db::saveDataPacket(form::toParameterFile(p), till / form::kParameterFileName);
    fs::copy_file(home / kClientListFile, till / kClientListFile,
                  fs::copy_options::overwrite_existing);
    // The display log is kept per till, so this till's display output stays apart from the main
    // till's.
    writeText(till / "consumidor.conf",
              "# The loyalty till: branch 0002 runs campaign FID01.\n"
              "CONSUMIDOR_DB=sqlite:" +
                  (home / "consumidor.db").string() + "\n" +
                  "CONSUMIDOR_DISPLAY=file:" + (till / "display.log").string() + "\n" +
                  "CONSUMIDOR_SECRET=" + kDemoSecret + "\n");
    // The benefits' dates count from the day the home is made; the scripts' clock starts then.
    const std::string clock = "clock " +
                              db::SqliteConnection((home / "consumidor.db").string())
                                  .query("SELECT datetime('now', 'localtime') AS AGORA", {})
                                  .fieldByName("AGORA")
                                  .asString() +
                              "\n";
    // Each of the three loyalty scripts starts with the same clock line, taken once from the
    // database's local time just above.
    writeText(home / "scripts" / "fidelidade.txt",
              "# At the loyalty till (--home DIR/fidelidade) Lia Valida's card shows her three\n"
              "# benefits; the operator confirms the panel.\n" +
                  clock +
                  "+600 type 1234567897 every 80\n+100 key Enter\n"
                  "+1500 click sbtContinuar\n");
    writeText(home / "scripts" / "cadastro_rapido.txt",
              "# At the loyalty till a new card is registered on the spot from its number and the\n"
              "# customer's CPF; the new consumer is identified at once.\n" +
                  clock +
                  "+600 click tcbCadCons\n"
                  "+400 type 0000000117 every 80\n+100 key Enter\n"
                  "+400 type 39053344705 every 80\n+100 key Enter\n");
    writeText(home / "scripts" / "cadastro_senha.txt",
              "# At the loyalty till Davi Diretor's type asks for a password and he has none: he\n"
              "# keys a new one twice (shown as asterisks), keys his card again, gives the new\n"
              "# password when asked, and his benefits are confirmed.\n" +
                  clock +
                  "+600 type 0000000042 every 80\n+100 key Enter\n"
                  "+600 chars 4321\n+100 key Enter\n"
                  "+400 chars 4321\n+100 key Enter\n"
                  "+600 type 0000000042 every 80\n+100 key Enter\n"
                  "answer text 4321\n"
                  "+1500 click sbtContinuar\n");
}

}  // namespace

// The home's paths are written absolute (the configuration's database and display, the
// parameter file's directory), so calls from any directory use this home.
void createDemoHome(const fs::path& where) {
    // Made absolute and normalized so every path written into the files is absolute; a trailing
    // separator survives as an empty last component.
    fs::path home = fs::absolute(where).lexically_normal();
    if (home.filename().empty()) {
        home = home.parent_path();  // "demo/" names the directory demo
    }
    // The order below matters: the terminals copy the client list, use the database and write into
    // the scripts directory, all made by the earlier calls.
    fs::create_directories(home);
    writeParameterFile(home);
    writeClientList(home);
    writeDatabase(home);
    writeConfiguration(home);
    writeScripts(home);
    writeFingerprintTerminal(home);
    writeLoyaltyTerminal(home);
}

}  // namespace consumidor::host
