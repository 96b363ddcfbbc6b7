# Tally reply readers and the entity model, the generated sample books, the parse benchmark and the
# readers' fuzz target.
set(_tm ${CMAKE_SOURCE_DIR})

set(VELMORA_TALLY_MODEL_SOURCES
  ${_tm}/bookwick/models/data_model.cpp
  ${_tm}/bookwick/models/company_model.cpp
  ${_tm}/bookwick/models/report_model.cpp
  ${_tm}/bookwick/services/tally_xml_parser.cpp
  ${_tm}/bookwick/services/tally_xml_masters.cpp
  ${_tm}/bookwick/services/tally_xml_vouchers.cpp
  ${_tm}/bookwick/services/tally_xml_company.cpp
  ${_tm}/bookwick/models/demo_catalogue.cpp)

velmora_library(tally_model
  SOURCES ${VELMORA_TALLY_MODEL_SOURCES}
  LIBS pugixml::pugixml)

# Plain data, no Qt: the stand-ins, the tests and the benchmarks share it.
add_library(velmora_sample_books STATIC ${_tm}/standins/sample_books/sample_books.cpp)
_velmora_common(velmora_sample_books)

velmora_executable(sample_books_summary
  SOURCES ${_tm}/standins/sample_books/summary_main.cpp
  LIBS velmora_sample_books)

# The replies as the Tally stand-in serves them, for the round-trip tests and the parse benchmarks.
add_library(velmora_tally_parse_render STATIC ${_tm}/bench/tally_parse_render.cpp)
_velmora_common(velmora_tally_parse_render)
target_link_libraries(velmora_tally_parse_render PUBLIC velmora_standin_tally velmora_sample_books)

velmora_test(tally_model
  SOURCES
    ${_tm}/bookwick/tests/tally_model/values_test.cpp
    ${_tm}/bookwick/tests/tally_model/masters_test.cpp
    ${_tm}/bookwick/tests/tally_model/vouchers_test.cpp
    ${_tm}/bookwick/tests/tally_model/replies_test.cpp
    ${_tm}/bookwick/tests/tally_model/company_report_test.cpp
    ${_tm}/bookwick/tests/tally_model/sample_books_test.cpp
    ${_tm}/bookwick/tests/tally_model/books_roundtrip_test.cpp
  LIBS velmora_tally_model velmora_tally_parse_render velmora_sample_books velmora_standin_tally)

velmora_bench(tally_parse
  SOURCES ${_tm}/bench/tally_parse.cpp
  LIBS velmora_tally_model velmora_tally_parse_render velmora_sample_books velmora_standin_tally pugixml::pugixml)

# libFuzzer target over the record and value readers. Configure its own folder with clang:
#   CC=clang CXX=clang++ cmake -B build-fuzz -DVELMORA_FUZZ=ON; target fuzz_tally_readers
if(VELMORA_FUZZ)
  add_executable(fuzz_tally_readers ${_tm}/fuzz/tally_readers_fuzz.cpp ${VELMORA_TALLY_MODEL_SOURCES})
  target_include_directories(fuzz_tally_readers PRIVATE ${_tm} ${_tm}/bookwick)
  target_compile_options(fuzz_tally_readers PRIVATE
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -g -O1)
  target_link_options(fuzz_tally_readers PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_tally_readers PRIVATE velmora_base pugixml::pugixml)
  set_target_properties(fuzz_tally_readers PROPERTIES EXCLUDE_FROM_ALL ON AUTOMOC ON)
endif()
