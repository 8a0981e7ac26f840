// Every connection the HTTP library accepts gets TCP_NODELAY. The library writes a reply's
// headers and body separately; with Nagle's algorithm the body then waits for the client's
// delayed ACK, 40 ms on every keep-alive request. Debian's build of cpp-httplib 0.11 applies
// neither set_tcp_nodelay nor set_socket_options to its sockets, so this program's own accept()
// stands in for the C library's: the linker exports it and the library's calls resolve to it.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

extern "C" int accept(int fd, sockaddr* __restrict addr, socklen_t* __restrict len) {
  int s = accept4(fd, addr, len, 0);
  if (s >= 0) {
    int yes = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  }
  return s;
}
