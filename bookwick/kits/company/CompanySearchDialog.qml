pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Company

// The company picker: a heading with the count of all companies, a search field and the matching
// companies, the one in use ticked. A tap on a company answers its GUID; "Cancel", a tap outside and the
// back key answer "" (none).
//   dialogState (read-only): the CompanySearchDialogState the caller fills before it opens.
Popup {
    id: popup
    objectName: "companySearchDialog"
    property alias dialogState: viewState
    property string picked: ""
    readonly property real s: AppTypography.scale
    signal answered(string guid)

    CompanySearchDialogState { id: viewState }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 0
    background: null
    readonly property real roomWidth: parent ? parent.width - 80 : 460
    readonly property real roomHeight: parent ? parent.height - 120 : 520
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    onOpened: search.input.forceActiveFocus()
    onClosed: answered(picked)

    // Made with the popup (not deferred), so its parts may have ids.
    contentItem: popup.bodyItem
    readonly property Item bodyItem: Rectangle {
        id: card
        objectName: "companySearchCard"
        implicitWidth: Math.max(0, Math.min(460, popup.roomWidth))
        implicitHeight: Math.max(0, Math.min(520, popup.roomHeight))
        radius: 18
        color: AppColors.raisedSurface
        border.width: 1
        border.color: AppColors.raisedBorder
        clip: true

        Item {
            id: head
            x: 20
            y: 18
            width: card.width - 40
            height: Math.max(24, title.implicitHeight, count.implicitHeight)
            WsIcon {
                id: headIcon
                anchors.verticalCenter: parent.verticalCenter
                name: "building"
                size: 20
                color: WsPaint.accentInk
            }
            VText {
                id: title
                objectName: "companySearchTitle"
                x: headIcon.width + 10
                width: Math.max(0, count.x - x - 10)
                anchors.verticalCenter: parent.verticalCenter
                text: "Switch company"
                elide: Text.ElideRight
                font.pixelSize: 16 * popup.s
                font.weight: Font.Bold
            }
            VText {
                id: count
                objectName: "companySearchCount"
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                text: viewState.countText
                color: AppColors.textSecondary
                font.pixelSize: 12.5 * popup.s
            }
        }
        WsSearchField {
            id: search
            x: 20
            y: head.y + head.height + 14
            width: card.width - 40
            height: Math.max(42, 20 + 16 * popup.s)
            hint: "Search company name…"
            fieldName: "companySearchField"
            text: viewState.query
            onEdited: function(t) { viewState.query = t }
            Component.onCompleted: {
                input.inputMethodHints = Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            }
        }
        ListView {
            id: list
            objectName: "companySearchList"
            x: 12
            y: search.y + search.height + 10
            width: card.width - 24
            height: Math.max(0, footer.y - y - 8)
            clip: true
            model: viewState.rows
            boundsBehavior: Flickable.StopAtBounds
            delegate: Item {
                id: row
                required property int index
                required property string companyGuid
                required property string name
                required property bool current
                width: list.width
                height: Math.max(42, rowName.implicitHeight + 18)
                ListView.onPooled: visible = false
                ListView.onReused: visible = true
                Rectangle {
                    visible: row.index > 0
                    x: 12
                    width: parent.width - 24
                    height: 1
                    color: AppColors.divider
                }
                WsInkSurface {
                    objectName: "companySearchRow"
                    anchors.fill: parent
                    radius: 10
                    onClicked: { popup.picked = row.companyGuid; popup.close() }
                    WsIcon {
                        id: rowIcon
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.current ? "check-circle" : "building"
                        size: 18
                        color: row.current ? AppColors.successFg : AppColors.textSecondary
                    }
                    VText {
                        id: rowName
                        objectName: "companySearchRowName"
                        x: rowIcon.x + rowIcon.width + 12
                        width: parent.width - x - 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.name
                        elide: Text.ElideRight
                        font.pixelSize: 14 * popup.s
                        font.weight: row.current ? Font.Bold : Font.Medium
                    }
                }
            }
        }
        VText {
            objectName: "companySearchNoMatch"
            visible: viewState.nothingMatches
            x: 24
            width: card.width - 48
            y: list.y + Math.max(0, (list.height - height) / 2)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: viewState.noMatchText
            color: AppColors.textSecondary
            font.pixelSize: 13.5 * popup.s
        }
        Item {
            id: footer
            x: 20
            width: card.width - 40
            height: cancel.height
            y: card.height - 14 - height
            WsInkSurface {
                id: cancel
                objectName: "companySearchCancel"
                x: parent.width - width
                width: cancelText.implicitWidth + 28
                height: Math.max(38, cancelText.implicitHeight + 16)
                radius: 10
                ink: WsPaint.accentInk
                onClicked: popup.close()
                VText {
                    id: cancelText
                    anchors.centerIn: parent
                    text: "Cancel"
                    color: WsPaint.accentInk
                    font.pixelSize: 14 * popup.s
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
