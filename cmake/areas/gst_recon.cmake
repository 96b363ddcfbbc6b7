# GST reconciliation engine: pure computation over books rows and portal documents (no UI, network,
# files or clock), its tests with a Python oracle for the values that must equal the server's, and the
# matching benchmark.
set(_gr ${CMAKE_SOURCE_DIR}/gst_recon)

velmora_library(gst_recon
  SOURCES
    ${_gr}/gst_bucket.cpp
    ${_gr}/gst_matcher.cpp
    ${_gr}/gst_correction_helpers.cpp
    ${_gr}/gst_money.cpp
    ${_gr}/gst_portal_doc.cpp
    ${_gr}/tally_reserved_name.cpp
    ${_gr}/gst_book_row.cpp
    ${_gr}/gst_portal_flags.cpp
    ${_gr}/gst_books_rules.cpp
    ${_gr}/gst_books_universe.cpp
    ${_gr}/gst_bvp_row.cpp
    ${_gr}/gst_wording.cpp
    ${_gr}/gst_pysim.cpp
    ${_gr}/gst_correction_rows.cpp
    ${_gr}/gst_books_side.cpp
    ${_gr}/gst_portal_side.cpp
    ${_gr}/gst_tiered_matcher.cpp
    ${_gr}/gst_no_gstin_pairing.cpp
    ${_gr}/gst_join.cpp
    ${_gr}/gst_books_tax_sql.cpp
    ${_gr}/gst_books_tax_readable.cpp
    ${_gr}/gst_candidate_pool.cpp
    ${_gr}/gst_corrections_same_bill.cpp
    ${_gr}/gst_corrections_pool.cpp
    ${_gr}/gst_corrections_split.cpp
    ${_gr}/gst_corrections_misc.cpp
    ${_gr}/gst_apply_corrections.cpp
    ${_gr}/gst_recon_run.cpp
    ${_gr}/gst_case_rows.cpp
    ${_gr}/gst_case_info.cpp
    ${_gr}/gst_case_families.cpp
    ${_gr}/gst_decision_surface.cpp
  LIBS Qt6::Core nlohmann_json::nlohmann_json PkgConfig::GMP)

# The decision case the review screens build from a case row (desktop engine or server reply alike).
velmora_library(gst_review
  SOURCES
    ${CMAKE_SOURCE_DIR}/bookwick/services/gst/gst_review_key.cpp
    ${CMAKE_SOURCE_DIR}/bookwick/services/gst/gst_decision_case.cpp
  LIBS velmora_gst_recon)

velmora_test(gst_recon
  SOURCES
    ${_gr}/tests/gst_matcher_primitives_test.cpp
    ${_gr}/tests/gst_records_test.cpp
    ${_gr}/tests/gst_python_oracle_test.cpp
    ${_gr}/tests/gst_books_universe_test.cpp
    ${_gr}/tests/gst_sides_test.cpp
    ${_gr}/tests/gst_tiered_matcher_test.cpp
    ${_gr}/tests/gst_join_test.cpp
    ${_gr}/tests/gst_corrections_test.cpp
    ${_gr}/tests/gst_pipeline_test.cpp
    ${_gr}/tests/gst_case_scoring_test.cpp
    ${_gr}/tests/gst_decision_surface_test.cpp
  LIBS velmora_gst_recon velmora_gst_review)

velmora_bench(gst_match
  SOURCES ${CMAKE_SOURCE_DIR}/bench/gst_match.cpp
  LIBS velmora_gst_recon)

velmora_bench(gst_cases
  SOURCES ${CMAKE_SOURCE_DIR}/bench/gst_cases.cpp
  LIBS velmora_gst_recon)
