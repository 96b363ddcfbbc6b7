pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Mobile

// The decks tab: the selected company's decks in place, refreshed by a pull on an insight's list. Blank until
// the tab is first shown.
Rectangle {
    id: screen
    objectName: "analyticsDeckTab"
    property alias screenState: viewState
    // From the shell's tab frame.
    property string title
    property var shellState: null
    property bool active: shellState ? shellState.tabScreenIds[shellState.currentTab] === ScreenIds.analyticsDeck : false

    color: AppColors.page

    AnalyticsDeckTabState {
        id: viewState
        active: screen.active
    }
    Component.onCompleted: viewState.start()

    // A new key (company and generation) builds a fresh deck.
    Repeater {
        model: viewState.opened ? [viewState.deckKey] : []
        delegate: DeckPullArea {
            id: pull
            objectName: "analyticsDeckPull"
            width: screen.width
            height: screen.height
            onPulled: depth => viewState.pulled(depth)

            OnbHomeScreen {
                objectName: "analyticsDeckHome"
                anchors.fill: parent
                repository: viewState.repository
                companyGuid: viewState.companyGuid
                companyName: viewState.companyName
                hasBack: false
                hasFinish: false
                finishLabel: "Full access"
                showNextBar: false
            }

            // The refresh mark: a ring that comes down with the pull.
            Rectangle {
                objectName: "analyticsDeckPullRing"
                visible: pull.progress > 0
                width: 36
                height: 36
                radius: 18
                x: (parent.width - width) / 2
                y: -height + Math.min(1, pull.progress) * (height + 24)
                color: AppColors.card
                border.width: 2.5
                border.color: AppColors.accent
                opacity: Math.min(1, pull.progress)
            }
        }
    }
}
