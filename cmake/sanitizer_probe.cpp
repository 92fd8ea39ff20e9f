// SPDX-License-Identifier: MIT
// Links only where the compiler has the AddressSanitizer and UBSan runtimes.
int main() {
    return 0;
}
