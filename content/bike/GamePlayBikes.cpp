#include "content/bike/GamePlayBikes.h"

namespace content {

const std::vector<std::string>& GamePlayBikes() {
    static const std::vector<std::string> kBikes = {"hardtail", "fullsuspension", "roadster", "bmx",
                                                    "downhill"};
    return kBikes;
}

}  // namespace content
