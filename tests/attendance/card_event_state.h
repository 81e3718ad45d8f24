// Puts the card events' process-wide state back as a fresh program has it:
// an empty roster, no last card, no event text, index 0, no repaint pending.
// Every test that runs card events starts from here.
#pragma once

void reset_card_event_state();
