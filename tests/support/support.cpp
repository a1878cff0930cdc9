// Shared fixtures for the test suites.
