/* Holds one block named ex with nothing between its braces. */
ex {
}
