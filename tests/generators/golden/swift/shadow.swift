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
  private var rowFound : Bool = false
  var rowid : String = ""
  private var loaded_rowid : String = ""
  var OID : Int = 0
  private var loaded_OID : Int = 0

  init () {
    _rowid_ = -1
    rowid = ""
    loaded_rowid = rowid
    OID = 0
    loaded_OID = OID
  }

  init (id : Int) {
    self._rowid_ = id
    let dbCommand = "Select _rowid_, rowid, OID From shadow Where _rowid_ = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.rowid = ""
      self.OID = 0
    } else {
      self.rowid = s[1]
      self.OID = s[2].asInteger()
    }
    self.loaded_rowid = self.rowid
    self.loaded_OID = self.OID
  }

  func setID (id : Int) {
    self._rowid_ = id
    let dbCommand = "Select _rowid_, rowid, OID From shadow Where _rowid_ = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.rowid = ""
      self.OID = 0
    } else {
      self.rowid = s[1]
      self.OID = s[2].asInteger()
    }
    self.loaded_rowid = self.rowid
    self.loaded_OID = self.OID
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      _rowid_ = nextTableID(tableName: "shadow", IDName: "_rowid_")
      var names = ["_rowid_"]
      var values = ["\(_rowid_)"]
      if rowid != loaded_rowid {
        names.append("rowid")
        values.append("'\(rowid.replacingOccurrences(of: "'", with: "''"))'")
      }
      if OID != loaded_OID {
        names.append("OID")
        values.append("\(OID)")
      }
      let dbCommand = "insert into shadow(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if rowid != loaded_rowid {
        sets.append("rowid = '\(rowid.replacingOccurrences(of: "'", with: "''"))'")
      }
      if OID != loaded_OID {
        sets.append("OID = \(OID)")
      }
      if !sets.isEmpty {
        let dbCommand = "update shadow set \(sets.joined(separator: ", ")) where _rowid_ = \(_rowid_);"
        updateDatabase(dbCommand)
      }
    }
    loaded_rowid = rowid
    loaded_OID = OID
  }
}