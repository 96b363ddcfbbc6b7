import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Payables

// The home card on a page of its own, as the home screen holds it: the test changes its inputs as the home
// screen does when it is rebuilt.
Rectangle {
    id: page
    objectName: "homeCardPage"
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call
    property alias screenState: card.screenState
    property alias card: card
    color: AppColors.page
    Flickable {
        anchors.fill: parent
        contentHeight: card.implicitHeight + 40
        PayablesHomeSummary {
            id: card
            objectName: "home-payables-co-1-0"
            x: 20
            y: 20
            width: page.width - 40
            companyGuid: page.companyGuid
            companyName: page.companyName
            fromYmd: page.fromYmd
            toYmd: page.toYmd
            call: page.call
        }
    }
}
