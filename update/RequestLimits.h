#pragma once
// The waits and hop limits of every request the update engine makes: the
// packet, an entry's picture, the redirections of a download and the
// download itself all use these, so that they never drift apart.

namespace Vezi {

// Seconds of silence a synchronous request allows before it gives up (the
// packet, a picture, each HEAD request that resolves a redirection).
inline constexpr int kRequestTimeoutSeconds = 5;
// Redirections followed at most, where they are followed at all.
inline constexpr int kMaxRedirects = 5;
// Silence a running download allows (the update window's tmrTimeout); it is
// measured again whenever data arrives.
inline constexpr int kDownloadSilenceMilliseconds = kRequestTimeoutSeconds * 1000;
// The overall limit of each synchronous request unless SetFetchDeadline
// changed it: a server that sends a byte now and then cannot hold the
// start-up for longer than that.
inline constexpr int kDefaultFetchDeadlineMilliseconds = 30000;

// The overall limit of each synchronous request, in milliseconds. A socket
// made later starts with it (HTTPSSocket::Deadline).
int FetchDeadline();
// Sets that limit (0 or less: none); returns the previous one.
int SetFetchDeadline(int milliseconds);

}  // namespace Vezi
