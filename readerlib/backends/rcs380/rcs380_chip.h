// The RC-S380's chip as a FeliCa reader: opening it, setting the RF for
// FeliCa, passing a frame to the card and back (InCommRF), closing it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "readerlib/backends/rcs380/rcs380_link.h"

enum class felica_speed { kbit212, kbit424 };

// Cancels what the chip was doing, sets its command type, reads its
// firmware and PD data versions and switches the RF off. False when any
// step fails.
bool open_chip(rcs380_link& link);

// Sets the RF and the protocol for FeliCa at `speed` (InSetRF, then
// InSetProtocol with the defaults, then with the FeliCa settings).
bool set_felica_rf(rcs380_link& link, felica_speed speed);

// Sends `frame` (a FeliCa frame, its first byte its length) to the card,
// letting it answer within `card_wait` tenths of a millisecond. The card's
// frame (length byte first and agreeing with its size); nullopt when no
// card answered, the chip reported an error, or the exchange failed.
std::optional<std::vector<uint8_t>> exchange_with_card(rcs380_link& link,
                                                       std::span<const uint8_t> frame,
                                                       uint16_t card_wait);

// Switches the RF off and cancels, as every close must; nothing when the
// device has gone.
void close_chip(rcs380_link& link);
