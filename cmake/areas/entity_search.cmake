# Ranked entity search: a library of plain functions over text (Qt Core only), its tests and its bench.
set(_es ${CMAKE_SOURCE_DIR}/entity_search)

add_library(velmora_entity_search STATIC
  ${_es}/entity_search_tier.cpp
  ${_es}/entity_search_text.cpp
  ${_es}/entity_search_text_preparation.cpp
  ${_es}/prepared_text.cpp
  ${_es}/text_arena.cpp
  ${_es}/word_tables.cpp
  ${_es}/text_measures.cpp
  ${_es}/token_assignment.cpp
  ${_es}/wording_score.cpp
  ${_es}/phonetic_rules.cpp
  ${_es}/qualifier_siblings.cpp
  ${_es}/ranking.cpp
  ${_es}/clear_winner.cpp)
_velmora_common(velmora_entity_search)
target_link_libraries(velmora_entity_search PUBLIC Qt6::Core)
set_target_properties(velmora_entity_search PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
set_property(GLOBAL APPEND PROPERTY VELMORA_CORE_PARTS velmora_entity_search)

velmora_test(entity_search
  SOURCES
    ${_es}/tests/text_preparation_test.cpp
    ${_es}/tests/wording_score_test.cpp
    ${_es}/tests/ranking_test.cpp
    ${_es}/tests/phonetic_siblings_test.cpp
    ${_es}/tests/clear_winner_test.cpp
    ${_es}/tests/kept_list_test.cpp
  LIBS velmora_entity_search)

velmora_bench(entity_search
  SOURCES ${CMAKE_SOURCE_DIR}/bench/entity_search_bench.cpp ${CMAKE_SOURCE_DIR}/bench/entity_search_names.cpp
  LIBS velmora_entity_search velmora_sample_books)
