//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// only_booleans Table

class table_only_booleans
{
  var rowid : Int = -1
  private var rowFound : Bool = false
  var p : Bool = false
  private var loaded_p : Bool = false
  var q : Bool = false
  private var loaded_q : Bool = false

  init () {
    rowid = -1
    p = false
    loaded_p = p
    q = false
    loaded_q = q
  }

  init (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, p, q From only_booleans Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.p = false
      self.q = false
    } else {
      self.p = ["1", "true"].contains(s[1].lowercased())
      self.q = ["1", "true"].contains(s[2].lowercased())
    }
    self.loaded_p = self.p
    self.loaded_q = self.q
  }

  func setID (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, p, q From only_booleans Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.p = false
      self.q = false
    } else {
      self.p = ["1", "true"].contains(s[1].lowercased())
      self.q = ["1", "true"].contains(s[2].lowercased())
    }
    self.loaded_p = self.p
    self.loaded_q = self.q
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      rowid = nextTableID(tableName: "only_booleans", IDName: "rowid")
      var names = ["rowid"]
      var values = ["\(rowid)"]
      if p != loaded_p {
        names.append("p")
        values.append("\(p)")
      }
      if q != loaded_q {
        names.append("q")
        values.append("\(q)")
      }
      let dbCommand = "insert into only_booleans(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if p != loaded_p {
        sets.append("p = \(p)")
      }
      if q != loaded_q {
        sets.append("q = \(q)")
      }
      if !sets.isEmpty {
        let dbCommand = "update only_booleans set \(sets.joined(separator: ", ")) where rowid = \(rowid);"
        updateDatabase(dbCommand)
      }
    }
    loaded_p = p
    loaded_q = q
  }
}