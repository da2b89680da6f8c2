// The shadow pass: depth only.
void main() {}
