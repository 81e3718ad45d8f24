// The FeliCa codec against frames written out by hand from the protocol
// documents: the reader's commands and the card's answers, from both sides.
// The backends and the tests' models of cards and readers all speak through
// this codec, so it is checked here against bytes it did not make.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "readerlib/felica/card_command.h"
#include "readerlib/felica/card_refusal.h"
#include "readerlib/felica/felica_command.h"

namespace {

using bytes = std::vector<uint8_t>;

const card_identifier idm = {0x01, 0x2E, 0x00, 0x0A, 0xFF, 0x10, 0x9B, 0x7C};
const card_identifier pmm = {0x01, 0x20, 0x22, 0x04, 0x27, 0x67, 0x4E, 0xFF};

// `head`, then the IDm, then `tail`.
bytes with_idm(bytes head, const bytes& tail) {
  head.insert(head.end(), idm.begin(), idm.end());
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

bytes sixteen(uint8_t first) {
  bytes block;
  for (uint8_t i = 0; i < 16; ++i) block.push_back(static_cast<uint8_t>(first + i));
  return block;
}

// The commands a reader sends and a card reads.
struct command_case {
  std::string name;
  bytes frame;  // as written out from the documents
  bytes built;  // as the codec builds it
};

class commands : public testing::TestWithParam<command_case> {};

TEST_P(commands, are_built_byte_for_byte) { EXPECT_EQ(GetParam().built, GetParam().frame); }

block_request request_of(std::vector<uint16_t> services, std::vector<block_element> blocks) {
  return {idm, std::move(services), std::move(blocks)};
}

INSTANTIATE_TEST_SUITE_P(
    felica, commands,
    testing::Values(
        // Polling: length 06, code 00, system code high byte first, request
        // code 01 (system code asked for), time slot.
        command_case{"polling_a_system", {0x06, 0x00, 0x12, 0xFC, 0x01, 0x00},
                     polling_command(0x12FC, 0x00)},
        command_case{"polling_any_system_in_four_slots", {0x06, 0x00, 0xFF, 0xFF, 0x01, 0x03},
                     polling_command(0xFFFF, 0x03)},
        command_case{"request_system_code", with_idm({0x0A, 0x0C}, {}),
                     request_system_code_command(idm)},
        // Search Service Code: the index low byte first.
        command_case{"search_service_code", with_idm({0x0C, 0x0A}, {0x01, 0x02}),
                     search_service_code_command(idm, 0x0201)},
        // Read Without Encryption: one service (low byte first), two
        // two-byte block elements (80 | service index, block).
        command_case{"read_two_blocks",
                     with_idm({0x12, 0x06}, {0x01, 0x0B, 0x10, 0x02, 0x80, 0x00, 0x80, 0x01}),
                     *read_command(request_of({0x100B}, {{0, 0}, {0, 1}}))},
        // A block number past 255: a three-byte element, index then the
        // block low byte first.
        command_case{"read_a_block_past_255",
                     with_idm({0x15, 0x06}, {0x02, 0x09, 0x10, 0x0B, 0x10, 0x02, 0x80, 0x05, 0x01,
                                             0x23, 0x01}),
                     *read_command(request_of({0x1009, 0x100B}, {{0, 5}, {1, 0x0123}}))},
        command_case{"write_one_block",
                     [] {
                       bytes frame = with_idm({0x20, 0x08}, {0x01, 0x09, 0x10, 0x01, 0x80, 0x03});
                       bytes data = sixteen(0xA0);
                       frame.insert(frame.end(), data.begin(), data.end());
                       return frame;
                     }(),
                     [] {
                       const bytes data = sixteen(0xA0);
                       return *write_command(request_of({0x1009}, {{0, 3}}), data.data());
                     }()}),
    [](const auto& info) { return info.param.name; });

TEST(commands, too_long_for_one_frame_are_not_built) {
  std::vector<block_element> blocks(15, block_element{0, 0x0123});
  const bytes data(16 * 15, 0);
  EXPECT_FALSE(write_command(request_of({0x1009}, blocks), data.data()).has_value());
}

// The card's side reads the same frames.
TEST(card_side, reads_a_polling_frame) {
  std::optional<polling_request> request =
      polling_request_of(bytes{0x06, 0x00, 0x12, 0xFC, 0x01, 0x03});
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->system_code, 0x12FC);
  EXPECT_EQ(request->request_code, 0x01);
  EXPECT_EQ(request->time_slot, 0x03);
  EXPECT_FALSE(polling_request_of(bytes{0x05, 0x00, 0x12, 0xFC, 0x01}).has_value());
  EXPECT_FALSE(polling_request_of(bytes{0x06, 0x0C, 0x12, 0xFC, 0x01, 0x00}).has_value());
  EXPECT_FALSE(polling_request_of(bytes{0x07, 0x00, 0x12, 0xFC, 0x01, 0x00}).has_value());
}

struct block_command_case {
  std::string name;
  bytes frame;
  std::optional<block_request> request;  // nullopt: not understood, silence
  bytes data;
};

class block_commands : public testing::TestWithParam<block_command_case> {};

TEST_P(block_commands, are_read_by_the_card) {
  const block_command_case& c = GetParam();
  std::optional<addressed_command> command = addressed_command_of(c.frame);
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->idm, idm);
  std::optional<block_command> read = block_command_of(*command);
  ASSERT_EQ(read.has_value(), c.request.has_value());
  if (!read) return;
  EXPECT_EQ(read->request.service_codes, c.request->service_codes);
  ASSERT_EQ(read->request.blocks.size(), c.request->blocks.size());
  for (size_t i = 0; i < c.request->blocks.size(); ++i) {
    EXPECT_EQ(read->request.blocks[i].service_index, c.request->blocks[i].service_index);
    EXPECT_EQ(read->request.blocks[i].block, c.request->blocks[i].block);
  }
  EXPECT_EQ(read->data, c.data);
}

INSTANTIATE_TEST_SUITE_P(
    felica, block_commands,
    testing::Values(
        block_command_case{"read_two_and_three_byte_elements",
                           with_idm({0x15, 0x06}, {0x02, 0x09, 0x10, 0x0B, 0x10, 0x02, 0x80, 0x05,
                                                   0x01, 0x23, 0x01}),
                           request_of({0x1009, 0x100B}, {{0, 5}, {1, 0x0123}}),
                           {}},
        block_command_case{"write_with_its_block",
                           [] {
                             bytes frame = with_idm({0x20, 0x08}, {0x01, 0x09, 0x10, 0x01, 0x80, 0x03});
                             bytes data = sixteen(0xA0);
                             frame.insert(frame.end(), data.begin(), data.end());
                             return frame;
                           }(),
                           request_of({0x1009}, {{0, 3}}), sixteen(0xA0)},
        block_command_case{"write_short_of_its_block",
                           with_idm({0x11, 0x08}, {0x01, 0x09, 0x10, 0x01, 0x80, 0x03, 0x00}),
                           std::nullopt, {}},
        block_command_case{"read_with_a_byte_too_many",
                           with_idm({0x11, 0x06}, {0x01, 0x09, 0x10, 0x01, 0x80, 0x03, 0x00}),
                           std::nullopt, {}},
        block_command_case{"element_cut_short",
                           with_idm({0x10, 0x06}, {0x01, 0x09, 0x10, 0x01, 0x00, 0x03}),
                           std::nullopt, {}}),
    [](const auto& info) { return info.param.name; });

// The card's answers, as written out, and what the reader makes of them.
TEST(polling_answers, carry_idm_pmm_and_the_system_code) {
  const bytes answer = [] {
    bytes frame = with_idm({0x14, 0x01}, {});
    frame.insert(frame.end(), pmm.begin(), pmm.end());
    frame.push_back(0x12);
    frame.push_back(0xFC);
    return frame;
  }();
  EXPECT_EQ(polling_answer_frame(idm, pmm, 0x12FC), answer);
  std::optional<polling_reply> reply = polling_answer(answer);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->card.idm, idm);
  EXPECT_EQ(reply->card.pmm, pmm);
  EXPECT_EQ(reply->system_code, 0x12FC);

  // Without request data (request code 00): 18 bytes, which a reader that
  // asked for the system code takes for no card.
  bytes bare = with_idm({0x12, 0x01}, {});
  bare.insert(bare.end(), pmm.begin(), pmm.end());
  EXPECT_EQ(polling_answer_frame(idm, pmm, std::nullopt), bare);
  EXPECT_FALSE(polling_answer(bare).has_value());
}

// Moved from the PC/SC FeliCa test, whose own copy of the Polling answer's
// reading is now this one.
TEST(polling_answers, need_the_whole_frame_of_a_polling_answer) {
  std::vector<uint8_t> frame = {20, 0x01};
  for (int i = 0; i < 16; ++i) frame.push_back(static_cast<uint8_t>(i));
  frame.push_back(0x12);
  frame.push_back(0xFC);
  auto answer = polling_answer(frame);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->card.idm[7], 7);
  EXPECT_EQ(answer->card.pmm[0], 8);
  EXPECT_EQ(answer->system_code, 0x12FC);

  std::vector<uint8_t> short_frame(frame.begin(), frame.end() - 2);
  short_frame[0] = 18;
  EXPECT_FALSE(polling_answer(short_frame).has_value());
  frame[1] = 0x07;  // another command's answer
  EXPECT_FALSE(polling_answer(frame).has_value());
}

TEST(system_code_answers, list_the_codes_high_byte_first) {
  const bytes answer = with_idm({0x0F, 0x0D}, {0x02, 0x12, 0xFC, 0xFE, 0x00});
  const std::vector<uint16_t> codes = {0x12FC, 0xFE00};
  EXPECT_EQ(request_system_code_answer_frame(idm, codes), answer);
  EXPECT_EQ(request_system_code_answer(answer, idm), codes);
  card_identifier other = idm;
  other[0] ^= 1;
  EXPECT_FALSE(request_system_code_answer(answer, other).has_value());
  bytes counted_wrong = answer;
  counted_wrong[10] = 0x03;
  EXPECT_FALSE(request_system_code_answer(counted_wrong, idm).has_value());
}

struct search_case {
  std::string name;
  bytes answer;
  search_entry entry;
};

class search_answers : public testing::TestWithParam<search_case> {};

TEST_P(search_answers, read_both_ways) {
  const search_case& c = GetParam();
  EXPECT_EQ(search_service_code_answer_frame(idm, c.entry), c.answer);
  std::optional<search_entry> read = search_service_code_answer(c.answer, idm);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->end, c.entry.end);
  EXPECT_EQ(read->area, c.entry.area);
  if (!c.entry.end) {
    EXPECT_EQ(read->code, c.entry.code);
  }
  EXPECT_EQ(read->end_service_code, c.entry.end_service_code);
}

INSTANTIATE_TEST_SUITE_P(
    felica, search_answers,
    testing::Values(
        search_case{"a_service", with_idm({0x0C, 0x0B}, {0x09, 0x10}), {false, false, 0x1009, 0}},
        search_case{"an_area", with_idm({0x0E, 0x0B}, {0x00, 0x00, 0xFE, 0xFF}),
                    {false, true, 0x0000, 0xFFFE}},
        search_case{"past_the_last", with_idm({0x0C, 0x0B}, {0xFF, 0xFF}), {true, false, 0xFFFF, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(search_index, is_read_low_byte_first) {
  std::optional<addressed_command> command =
      addressed_command_of(with_idm({0x0C, 0x0A}, {0x01, 0x02}));
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(search_index_of(*command), 0x0201);
}

TEST(read_answers, give_the_blocks_only_when_accepted) {
  const block_request request = request_of({0x1009}, {{0, 0}});
  bytes accepted = with_idm({0x1D, 0x07}, {0x00, 0x00, 0x01});
  const bytes block = sixteen(0x30);
  accepted.insert(accepted.end(), block.begin(), block.end());
  EXPECT_EQ(read_answer_frame(idm, {0, 0}, block), accepted);
  uint8_t data[16] = {};
  std::optional<block_status> status = read_answer(accepted, request, data);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->status_flag_1, 0);
  EXPECT_EQ(bytes(data, data + 16), block);

  const bytes refused = with_idm({0x0C, 0x07}, {0x01, 0xA6});
  EXPECT_EQ(read_answer_frame(idm, {0x01, 0xA6}, {}), refused);
  uint8_t untouched[16] = {0x55};
  status = read_answer(refused, request, untouched);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->status_flag_1, 0x01);
  EXPECT_EQ(status->status_flag_2, 0xA6);
  EXPECT_EQ(untouched[0], 0x55);

  bytes wrong_count = accepted;
  wrong_count[12] = 0x02;
  EXPECT_FALSE(read_answer(wrong_count, request, data).has_value());
}

TEST(write_answers, carry_the_status_flags) {
  const bytes answer = with_idm({0x0C, 0x09}, {0x00, 0x00});
  EXPECT_EQ(write_answer_frame(idm, {0, 0}), answer);
  const bytes data = sixteen(0);
  std::optional<block_status> status = write_answer(answer, request_of({0x1009}, {{0, 0}}));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->status_flag_1, 0);
  EXPECT_FALSE(write_answer(with_idm({0x0C, 0x07}, {0x00, 0x00}), request_of({0x1009}, {{0, 0}}))
                   .has_value());
}

// The card's refusals, in the order it checks.
struct refusal_case {
  std::string name;
  block_request request;
  bool writing;
  uint8_t flag_1;
  uint8_t flag_2;
};

class refusals : public testing::TestWithParam<refusal_case> {};

TEST_P(refusals, follow_the_card_rules) {
  const refusal_case& c = GetParam();
  const card_service services[] = {{0x1009, 16}, {0x100B, 4}, {0x1008, 2}};
  block_status status = card_refusal(c.request, c.writing, services);
  EXPECT_EQ(status.status_flag_1, c.flag_1);
  EXPECT_EQ(status.status_flag_2, c.flag_2);
}

INSTANTIATE_TEST_SUITE_P(
    felica, refusals,
    testing::Values(
        refusal_case{"accepted_read", request_of({0x100B}, {{0, 3}}), false, 0x00, 0x00},
        refusal_case{"accepted_write", request_of({0x1009}, {{0, 15}}), true, 0x00, 0x00},
        refusal_case{"no_service", request_of({}, {{0, 0}}), false, 0xFF, 0xA1},
        refusal_case{"seventeen_services", request_of(std::vector<uint16_t>(17, 0x1009), {{0, 0}}),
                     false, 0xFF, 0xA1},
        refusal_case{"no_block", request_of({0x1009}, {}), false, 0xFF, 0xA2},
        refusal_case{"sixteen_blocks", request_of({0x1009}, std::vector<block_element>(16, {0, 0})),
                     false, 0xFF, 0xA2},
        refusal_case{"index_past_the_list", request_of({0x1009}, {{0, 0}, {1, 0}}), false, 0x02, 0xA8},
        refusal_case{"unknown_service", request_of({0x2009}, {{0, 0}}), false, 0x01, 0xA6},
        refusal_case{"read_needs_a_key", request_of({0x1008}, {{0, 0}}), false, 0x01, 0xA5},
        refusal_case{"write_read_only", request_of({0x100B}, {{0, 0}}), true, 0x01, 0xA5},
        refusal_case{"block_past_the_service", request_of({0x100B}, {{0, 0}, {0, 4}}), false, 0x02,
                     0xA8},
        refusal_case{"first_wrong_element_counts",
                     request_of({0x2009, 0x1009}, {{0, 0}, {5, 0}}), false, 0x01, 0xA6}),
    [](const auto& info) { return info.param.name; });

}  // namespace
