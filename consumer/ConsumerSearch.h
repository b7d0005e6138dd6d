#pragma once
// Consumer search: the operator picks a client or a consumer from a list instead of typing
// a code. The pick is typed back into the form so the ordinary Enter validates it.

#include "db/Query.h"
#include "form/Subsystem.h"

namespace consumidor::consumer {

class ConsumerSearch : form::Subsystem {
public:
    explicit ConsumerSearch(const form::FormParts& parts);

    void tcbpesquisaClick();
    // More consumers than a list can reasonably hold; an error answers false.
    bool Vd_GrandeQtdeCons();

private:
    void searchClient();
    void searchConsumer();
    // Opens the list's query with its first page of rows; without a large base the whole
    // branch (or client) is listed. The list's queries fetch the grid's columns and the key.
    db::Query* openConsumerList();
    db::Query* openByInitials(const std::string& clientOrAll);

    db::Query adqQtdeCons_;
    db::Query adqCons_;
    db::Query adqConsAt_;
    db::Query adqConsIniciais_;
    core::DataSet cdsPesqCliente_;  // the client list the search dialog shows
};

}  // namespace consumidor::consumer
