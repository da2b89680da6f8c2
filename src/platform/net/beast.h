#pragma once
// Asio and Beast for the two WebSocket translation units only. Never include this from another
// header: every file that sees it takes minutes and gigabytes to compile.
// Boost 1.74's Asio needs <utility> ahead of it under g++ 12 in C++20.
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
