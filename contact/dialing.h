#pragma once
// The dial step without its window: the call request and the words that
// report its result.

#include <QString>

namespace velmora {

class Telephony;

// The caption of the dial dialog, also the application name of the request.
QString dialCaption();

// Submits the call request for the number without surrounding spaces.
int submitCall(Telephony& service, const QString& numberText);

// "Error dialing number : " and the result's text; empty for 0.
QString dialErrorMessage(int result);

} // namespace velmora
