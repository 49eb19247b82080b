#pragma once

namespace AppLinks {
struct Table;
}

// The rankings' entries of the table of links: the room's fans ranking and its honour tab.
namespace RankingLinks {
void install(AppLinks::Table& links);
}
