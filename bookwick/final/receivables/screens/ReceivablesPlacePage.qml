pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Receivables

// A state's districts or a district's customers, as the by-place screen held them when it opened the page.
Rectangle {
    id: screen
    objectName: "receivablesPlacePage"
    property alias screenState: viewState
    property var owner: null
    property int stateIndex: -1
    property int districtIndex: -1
    readonly property var content: viewState.content
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: AppColors.page

    PlacePageState { id: viewState }
    Component.onCompleted: viewState.open({ owner: owner, stateIndex: stateIndex, districtIndex: districtIndex })
    Component.onDestruction: viewState.setShown(false)

    PageBar { id: bar; width: screen.width; title: screen.content.title || "" }
    Flickable {
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: column.height + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: column
            width: screen.bodyWidth
            x: (screen.width - width) / 2
            y: 16
            spacing: 12
            StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: screen.content.companyName || "" }
            StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: screen.content.asOnLine || "" }
            PlaceHero { visible: screen.content.shown; width: parent.width; hero: screen.content.hero }
            QbListCard {
                objectName: "receivables-place-list"
                visible: !!screen.content.listTitle
                width: parent.width
                title: screen.content.listTitle || ""
                Repeater {
                    model: viewState.rows
                    delegate: PlaceRow {
                        required property var model
                        lineKey: model.lineKey; label: model.label; detail: model.detail
                        value: model.value; amount: model.amount; suffix: model.suffix
                        onTapped: viewState.tap(model.lineIndex)
                    }
                }
            }
        }
    }
}
