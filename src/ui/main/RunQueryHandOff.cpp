#include "ui/main/RunQueryHandOff.h"

#include "ui/main/QueryHandOff.h"
#include "ui/main/ReadQueryRequest.h"
#include "ui/main/frmMain.h"

void RunQueryHandOff(frmMain& window)
{
    // The press and its further attempt live with the window: a new press
    // needs to know about an attempt still waiting for the dialog.
    auto* handOff = window.findChild<QueryHandOff*>(QString(), Qt::FindDirectChildrenOnly);
    if (!handOff) {
        handOff = new QueryHandOff(
            window.workingDirectory(), [&window] { return ReadQueryRequest(window); },
            [&window] { return window.defaultDialog(); }, &window, &window);
    }
    handOff->press();
}
