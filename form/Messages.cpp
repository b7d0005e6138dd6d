/*
 * Builds the message catalogue once. Each "key|text" line is split at its first bar, the escaped
 * line-break marks become newlines, and the email mark becomes the support address given to the
 * constructor. Msg returns the text of the first entry whose key matches case-blind, or the key
 * itself when none does, so an unknown key shows up on screen as its own name instead of failing.
 * Placeholders such as "%s" are left in the text for the caller to fill.
 */
#include "form/Messages.h"

#include <algorithm>
#include <cctype>

namespace consumidor::form {

namespace {

// The catalogue as stored: one "key|text" line per message, in this order. Lookups take the
// first line whose key matches case-blind, so the order matters where a key repeats
// ("PASSE_CRACHA"). "\\r\\n" marks a line break; "{email}" is the card-support address.
// clang-format off
constexpr const char* kCatalogue[] = {
    "Cliente|Cliente",
    "Consumidor|Consumidor",
    "TeclCartCons|Cartao Consumidor : ",
    "CartCons|Cartão Consumidor",
    "ConsNCad|Código do consumidor inválido ou não cadastrado.\\r\\nCódigo %s.",
    "ConsInativo|Consumidor inativo.",
    "TeclConsNCad|Codigo invalido",
    "TeclConsInat|Consumidor inativo",
    "CodClie|Cód. Cliente",
    "ConsDup|Código do consumidor duplicado.",
    "TeclConsDup|Codigo duplicado.",
    "TeclCodClie|Codigo Cliente : ",
    "CodCons|Informe o consumidor",
    "TeclCodCons|Codigo Consumidor : ",
    "ClieNCad|Cliente não cadastrado.",
    "ClieJaCad|Cliente já cadastrado.",
    "TeclClieNCad|Cliente nao cadastrado.",
    "Cli_inf|Cliente deve ser informado.",
    "Con_inf|Consumidor deve ser informado.",
    "VENDA|Venda de Produto",
    "Inf_Quant|Informe a quantidade a ser vendida",
    "Qtde_Deve|Quantidade deve ser informada.",
    "Ope_N_Cons|Operação bloqueada. Arquivo referente ao cadastro de consumidor não encontrado.",
    "Escopo_RARE|Operação bloqueada. Consumidor inativo, favor verificar parametrização no sistema gestão de vendas.",
    "PESQ|Pesquisar",
    "CONS|Consumidor",
    "CLI|Cliente",
    "CANCELAR|Sair",
    "CORRIGIR|Corrigir",
    "CONSNCAD1|Código do consumidor inválido ou não cadastrado. Código %s",
    "CONSNCAD2|Código do consumidor inválido ou não cadastrado. Deseja cadastrar? Será impresso um QR code no cupom para que o consumidor complete o seu cadastro.",
    "NOVO_CONS|Novo Consumidor",
    "CAD_SUCESS|Cadastro realizado com sucesso.",
    "PASSE_CRACHA|Passe o crachá",
    "CARGA|Carga de cartão",
    "PASSE_CRACHA|Passe o crachá",
    "SaldExt|Saldo e Extrato",
    "Consulta|Consulta Saldo do Consumidor",
    "Canc|Cancelamento de carga de cartão.",
    "InfCon|Inf Consumidor:",
    "CLIENTE_N_CAD|Consumidor não pode ser cadastrado, pois não existe cliente padrão definido no sistema Gestao de Vendas.",
    "CCUSTO_N_CAD|Consumidor não pode ser cadastrado, pois não existe centro de custo padrão definido no sistema Gestão de Vendas para a filial. ",
    "TPCONS_N_CAD|Consumidor não pode ser cadastrado, pois não existe tipo de consumidor padrão definido no sistema Gestão de Vendas para a filial. ",
    "CD_CONS_CAD|Inclusão deste consumidor não permitida. Ja existe um consumidor com este código cadastrado para o cliente.",
    "Consumidor_n_Digi|Digital do consumidor não encontrada.",
    "CodCart_Ninf|Código de cartão deve ser informado.",
    "Cpf_Ninf|Cpf deve ser informado.",
    "Cad_Realizado|Cadastro realizado com sucesso.",
    "CPF_NCAD|Número de Cpf inválido.",
    "Cartao_Cad|Cartão já cadastrado na campanha de benefícios.",
    "Cartao_Inval|Número de cartão inválido. Favor inserir corretamente o número.",
    "Erro_Fidelity|Código de cliente, centro de custo ou tipo de consumidor inválido. Favor verificar os cadastros.",
    "CART_BLOQ|Cartão bloqueado: Cartão bloqueado em %s às %s horas. Para desbloqueio do cartão, solicite ao cliente que entre em contato com o suporte do cartão através do aplicativo ou através do e-mail {email}.",
    "CART_N_ATIV|Cartão clube concedido não foi ativado, por favor informe ao cliente para realizar a ativação do cartão conforme regulamento.",
    "CART_N_BENE|Cartão não possui nenhum benefício associado a ele: Solicite ao cliente que entre em contato com o suporte do cartão através do aplicativo ou através do e-mail {email}.",
    "CART_N_ENCONT|Número do cartão ou CPF do cliente não foram encontrados: Consumidor/cartão não encontrados. Verifique os dados informados e tente novamente.",
    "ATUA_N_REALI|Atualização não pode ser realizada, por favor informe ao gerente para verificar a conexão com a internet e tente novamente, se o problema persistir peça ao gerente abrir um chamado com o suporte.",
    "ATUA_SUCES|Atualização realizada com sucesso.",
    "BENE_EXP|Último benefício associado ao cartão expirou em %s.",
    "CRACHA_BLOQ|Deseja realizar a venda para este crachá bloqueado?",
    "Senha_N_Inf|Senha não informada.",
    "Inf_Senh_Cons|Senha do Consumidor",
    "Erro_Senha|Senha incorreta.",
    "Inf_Cons|Informe a senha do consumidor",
    "MSG_CAD_SENHA_CONSUMIDOR|Atenção! Uma senha deve ser cadastrada para continuar.",
    "SENHA_DIF|A senha não foi confirmada corretamente.\\r\\nDigite a nova senha, depois confirme digitando o mesmo valor.",
    "Conf_Senha|Confirme sua senha!",
    "MSG_SENHA_ALTERADA|Senha cadastrada com sucesso.",
    "SENHA_N_GRAVADA|A senha não foi cadastrada: nada foi alterado. %s",
    "SENHA_CENTRAL_N_ATU|A senha foi cadastrada neste caixa, mas o servidor central não atualizou a sua cópia: %s",
    "CONF_DIGI|Uso da biometria identificado, confirme a digital do consumidor.",
    "TIMEOUT_IDBIO|Tempo limite atingido, confirme a digital novamente.",
    "EDT_CONS|Deseja editar o Consumidor?",
    "NCOM_IDBIO|Erro ao sincronizar dados do Leitor. As biometrias não foram atualizadas com sucesso no Leitor. Tente novamente.",
    "DIGI_NCAD|Digital do Consumidor não cadastrada.",
    "DIGI_N_DET|Digital não foi detectada.",
    "FALHA_CONEXAO_SRV|Atenção! Não foi possível estabelecer uma conexão com o servidor para consultar o consumidor. Tente novamente.",
    "INICIAIS_CONS_INF|Iniciais do consumidor devem ser informadas.",
    "AGUAR_CPF|Aguardando CPF no PinPad.",
    "IP_INV|Endereço IP inválido ou não resolvido.",
    "LOJA_INV|Código da loja inválido.",
    "ERRO_INI|Erro na inicialização do Tcp/Ip.",
    "NAO_TEF|Não encontrou a dll CliSiTef ou ela está com problemas.",
    "NAO_CLISITEF|O PinPad não está devidamente configurado no arquivo CliSiTef.ini.",
    "NAO_CPF_PINPAD|Filial não permite digitar o CPF no PinPad ou não utiliza TEF Dedicado.",
    "Erro_Api|Erro ao pesquisar crachá. Tente novamente ou utilize a pesquisa de consumidor.",
    "Erro_Cracha_Api|Crachá inválido.",
    "NConsumo_Api|Crachá não pode ser utilizado para consumir no estabelecimento.",
    "CONSNCAD3|Crachá não encontrado na base de dados. Deseja cadastrar?",
    "Cad_Api_Ok|Crachá cadastrado. Faça a leitura do crachá novamente para realizar a venda.",
};
// clang-format on

constexpr std::string_view kLineBreak = "\\r\\n";
// Both marks are literal character sequences in the stored text, not escape codes of the language.
constexpr std::string_view kEmailMark = "{email}";

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again: replacing "ab" with "xab" in "ab" gives "xab" once.
    for (auto pos = text.find(what); pos != std::string::npos;
         pos = text.find(what, pos + with.size())) {
        text.replace(pos, what.size(), with);
    }
}

bool equalsCaseBlind(std::string_view a, std::string_view b) {
    // The four-iterator form returns false on differing lengths. Each byte is folded through
    // unsigned char, so bytes above 127 (accented letters in UTF-8) are compared without undefined
    // behaviour, though the current C locale decides whether any of them fold.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

TMessages::TMessages(std::string_view supportEmail) {
    for (std::string_view line : kCatalogue) {
        // The key is everything before the first bar, so a text may itself contain bars.
        const auto bar = line.find('|');
        std::string text(line.substr(bar + 1));
        // The four-character escape sequence becomes a single newline character.
        replaceAll(text, kLineBreak, "\n");
        replaceAll(text, kEmailMark, supportEmail);
        // Entries keep catalogue order and duplicates are stored, so for a repeated key only the
        // first entry is ever found.
        lines_.push_back({std::string(line.substr(0, bar)), std::move(text)});
    }
}

std::string TMessages::Msg(std::string_view key) const {
    // A linear search on every call, returning a copy of the text. For example, Msg("con_inf")
    // finds the "Con_inf" entry.
    const auto it = std::find_if(lines_.begin(), lines_.end(),
                                 [&](const Line& l) { return equalsCaseBlind(l.key, key); });
    // The fallback returns the key as asked, in the caller's own case.
    return it != lines_.end() ? it->text : std::string(key);
}

}  // namespace consumidor::form
