// A program outside the toolkit, built against the installed libraries with the flags their
// pkg-config files give. It calls each library with an argument the library refuses before it
// sends anything, and prints the two result codes.
#include <OvFtpClientS.h>
#include <VyxHttpClient.h>

#include <cstdio>

int main() {
    char response[64];
    std::uint16_t responseLength = sizeof response;
    const char request[] = "GET / HTTP/1.0\r\n\r\n";
    const int http =
        VyxHttpClient_Com(nullptr, 80, request, sizeof request - 1, response, responseLength, 3);
    const int ftp =
        OvFtpClient_SendD("", "user", "", 21, 1, "local.xml", "C:/www/remote.xml", 0, 0);
    std::printf("%d %d\n", http, ftp);
    return 0;
}
