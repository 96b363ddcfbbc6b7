pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The wizard's searchable pick sheet: a grip, the title, a search box and the rows that match, or the
// no-match line. A tap on a row closes the sheet with that row's index; a dismissal answers none.
BottomSheet {
    id: sheet
    objectName: "wizardPickSheet"
    property WizardPickList pickList: null
    property int chosen: -1
    readonly property real s: AppTypography.scale
    signal answered(var index)

    maxHeightRatio: 1
    cornerRadius: 18
    dragHandle: true
    onClosed: answered(sheet.chosen >= 0 ? sheet.chosen : undefined)
    onOpened: search.forceActiveFocus()

    function choose(index) {
        sheet.chosen = index
        sheet.close()
    }

    contentItem: Item {
        implicitHeight: sheet.parent ? Math.round(sheet.parent.height * 0.78) : 400
        VText {
            id: title
            objectName: "wizardPickSheet-title"
            x: 20
            width: parent.width - 40
            text: sheet.pickList ? sheet.pickList.title : ""
            elide: Text.ElideRight
            font.pixelSize: 17 * sheet.s
            font.bold: true
            color: AppColors.textPrimary
        }
        Rectangle {
            id: searchBox
            anchors.top: title.bottom
            anchors.topMargin: 12
            x: 16
            width: parent.width - 32
            height: Math.max(44, search.implicitHeight + 12)
            radius: 10
            color: AppColors.surface
            border.width: search.activeFocus ? 2 : 1
            border.color: search.activeFocus ? AppColors.brandInk : AppColors.divider
            VText {
                id: lens
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "⌕"
                font.pixelSize: 16 * sheet.s
                color: AppColors.textSecondary
            }
            TextField {
                id: search
                objectName: "wizardPickSearch"
                anchors.left: lens.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                background: null
                padding: 0
                placeholderText: "Search…"
                placeholderTextColor: AppColors.mutedText
                color: AppColors.textPrimary
                font.pixelSize: 15 * sheet.s
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                onTextChanged: {
                    if (!sheet.pickList)
                        return
                    sheet.pickList.search = text
                    list.positionViewAtBeginning()
                }
                Keys.onDownPressed: list.forceActiveFocus()
            }
        }
        ListView {
            id: list
            objectName: "wizardPickRows"
            anchors.top: searchBox.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            visible: sheet.pickList && !sheet.pickList.nothingMatches
            model: sheet.pickList ? sheet.pickList.rows : null
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            reuseItems: true
            cacheBuffer: 0
            delegate: Rectangle {
                id: row
                required property int index
                required property string rowKey
                required property int itemIndex
                required property string main
                required property string second
                objectName: "pick-row-" + rowKey
                width: ListView.view.width
                height: lines.implicitHeight + 24
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: row.main
                color: tap.pressed || row.activeFocus ? AppColors.pillBg : AppColors.surface
                Keys.onReturnPressed: sheet.choose(row.itemIndex)
                Keys.onEnterPressed: sheet.choose(row.itemIndex)
                Column {
                    id: lines
                    x: 20
                    y: 12
                    width: parent.width - 40
                    spacing: 2
                    VText {
                        width: parent.width
                        text: row.main
                        elide: Text.ElideRight
                        font.pixelSize: 15 * sheet.s
                        color: AppColors.textPrimary
                    }
                    VText {
                        width: parent.width
                        visible: row.second.length > 0
                        text: row.second
                        elide: Text.ElideRight
                        font.pixelSize: 12 * sheet.s
                        color: AppColors.textSecondary
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    x: 20
                    width: parent.width - 40
                    height: 1
                    color: AppColors.divider
                }
                TapHandler {
                    id: tap
                    onTapped: sheet.choose(row.itemIndex)
                }
            }
        }
        VText {
            objectName: "wizardPickNoMatch"
            visible: sheet.pickList && sheet.pickList.nothingMatches
            anchors.top: searchBox.bottom
            anchors.topMargin: 40
            x: 20
            width: parent.width - 40
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: sheet.pickList ? sheet.pickList.noMatchText : ""
            font.pixelSize: 14 * sheet.s
            color: AppColors.textSecondary
        }
    }
}
