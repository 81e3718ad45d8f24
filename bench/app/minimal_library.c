/* The floor of loading a reader library: a library with the nine entry
   points of the reader library and nothing behind them. */
void initialize_library(void) {}
void dispose_library(void) {}
void open_reader_writer_auto(void) {}
void close_reader_writer(void) {}
void polling_and_get_card_information(void) {}
void polling_and_request_system_code(void) {}
void polling_and_search_service_code(void) {}
void read_block_without_encryption(void) {}
void write_block_without_encryption(void) {}
