#pragma once

#include <QString>

namespace olvy {

// Whether `address` may go into a mail's envelope and headers as one recipient: one "@" with
// text before it, a domain with a dot inside it, and nothing that could end a header line or
// name a second address (white space, control characters, "<", ">", ",", ";", quotes).
bool isValidMailAddress(const QString& address);

} // namespace olvy
