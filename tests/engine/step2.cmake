# Step 2 of the engine. Eigen is the independent reference of the matting Laplacian.
find_package(Eigen3 REQUIRED NO_MODULE)
mattecore_add_test(NAME engine_step2_tests
  SOURCES
    step2/step2_options_test.cpp
    step2/coarsening_traversal_test.cpp
    step2/level_transfer_test.cpp
    step2/matting_weights_test.cpp
    step2/initial_estimate_test.cpp
    step2/pyramid_solve_test.cpp
    step2/final_colours_test.cpp
    step2/colour_propagation_test.cpp
    step2/problem_counts_test.cpp
  LIBS mattecore_engine Eigen3::Eigen)
