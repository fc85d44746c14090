//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// shadow Table

class table_shadow
{
  var _rowid_ : Int = -1
  var rowid : String = ""
  var OID : Int = 0

  init () {
    _rowid_ = -1
    rowid = ""
    OID = 0
  }

  init (id : Int) {
    self._rowid_ = id
    let dbCommand = "Select _rowid_, rowid, OID From shadow Where _rowid_ = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.rowid = ""
      self.OID = 0
    } else {
      self.rowid = s[1]
      self.OID = s[2].asInteger()
    }
  }

  func setID (id : Int) {
    self._rowid_ = id
    let dbCommand = "Select _rowid_, rowid, OID From shadow Where _rowid_ = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.rowid = ""
      self.OID = 0
    } else {
      self.rowid = s[1]
      self.OID = s[2].asInteger()
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if _rowid_ == -1 {
      _rowid_ = nextTableID(tableName: "shadow", IDName: "_rowid_")
      let dbCommand = "insert into shadow(_rowid_, rowid, OID) values (\(_rowid_), '\(rowid.replacingOccurrences(of: "'", with: "''"))', \(OID));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update shadow set rowid = '\(rowid.replacingOccurrences(of: "'", with: "''"))', OID = \(OID) where _rowid_ = \(_rowid_);"
      updateDatabase(dbCommand)
    }
  }
}