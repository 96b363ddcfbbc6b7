pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.QuestionBank
import Velmora.Final.Receivables

// Which customers pay faster or slower: the wording (up to three lines), the company, the period with
// " · Change", and the section for that period; a new period makes a new section.
//   wording, companyGuid, companyName, fromYmd, toYmd, faster, api: as the question's router opens it.
Rectangle {
    id: screen
    objectName: "payingSpeedQuestionScreen"
    property alias screenState: viewState
    property string wording
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property bool faster
    property var api
    color: AppColors.page

    PayingSlowerQuestionScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ wording: wording, companyGuid: companyGuid, companyName: companyName,
                                            fromYmd: fromYmd, toYmd: toYmd, faster: faster, api: api })

    // The bar grows with the text scale, up to twice its height, so three lines fit.
    PageBar {
        look: QbLooks.bar
        id: bar
        title: viewState.title
        titleName: "payingSpeedTitle"
        titleLines: 3
        titleStyle: AppTypography.title(AppTypography.context)
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: body.height + 32
        clip: true
        Column {
            id: body
            width: Math.min(screen.width, 720) - 32
            x: (screen.width - width) / 2
            y: 16
            spacing: 12
            VText {
                objectName: "payingSpeedCompany"
                width: parent.width
                text: viewState.companyName
                wrapMode: Text.Wrap
                readonly property var style: AppTypography.reportBody(AppTypography.context)
                font: style.font; color: style.color
            }
            Item {
                objectName: "payingSpeedPeriod"
                property alias text: periodText.text
                width: Math.min(parent.width, periodRow.implicitWidth + 16)
                height: Math.max(44, periodRow.implicitHeight + 16)
                Row {
                    id: periodRow
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    spacing: 8
                    QbGlyph {
                        kind: "calendar"
                        width: 18 * AppTypography.scale; height: width
                        color: AppColors.accent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    VText {
                        id: periodText
                        width: Math.min(implicitWidth, body.width - 56)
                        text: viewState.periodLine
                        wrapMode: Text.Wrap
                        readonly property var style: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                        font: style.font; color: style.color
                    }
                }
                VTapArea { Accessible.name: viewState.periodLine; onTapped: viewState.choosePeriod() }
            }
            Repeater {
                model: viewState.sectionKey === "" ? [] : [viewState.sectionKey]
                // The section keeps its own key; this holder carries the period's.
                Item {
                    required property string modelData
                    objectName: modelData
                    width: body.width
                    height: section.height
                    CustomersPayingSlowerSection {
                        id: section
                        companyGuid: viewState.section.companyGuid
                        companyName: viewState.section.companyName
                        fromYmd: viewState.section.fromYmd
                        toYmd: viewState.section.toYmd
                        faster: viewState.section.faster
                        api: viewState.sectionApi
                    }
                }
            }
        }
    }
}
